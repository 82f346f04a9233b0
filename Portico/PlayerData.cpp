/*
 * Maps a character's unlock flag to its text key in the save record.
 */
#include "Portico/PlayerData.h"

#include "engine/Content/JsonCodec.h"

namespace HalvaneInteractive::Portico {

void PlayerData::DescribeFields(Engine::FieldList<PlayerData>& f) {
    f.Field("isUnlocked", &PlayerData::isUnlocked);
}

}  // namespace HalvaneInteractive::Portico
