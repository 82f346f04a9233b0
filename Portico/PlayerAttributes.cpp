/*
 * Binds the character's scene object to its authored field name, so content can assign it.
 */
#include "Portico/PlayerAttributes.h"

#include "engine/Content/JsonCodec.h"

namespace HalvaneInteractive::Portico::GamePlay {

void PlayerAttributes::DescribeFields(Engine::FieldList<PlayerAttributes>& f) {
    f.Field("PlayerObject", &PlayerAttributes::PlayerObject);
}

}  // namespace HalvaneInteractive::Portico::GamePlay
