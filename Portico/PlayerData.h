#pragma once
// One character's unlock state, in character order inside SaveData::PlayersData.
#include "engine/Content/FieldList.h"

namespace HalvaneInteractive::Portico {

struct PlayerData {
    bool isUnlocked = false;

    // A locked character, for reading.
    PlayerData() = default;
    // Stores the unlock state.
    explicit PlayerData(bool isUnlocked) : isUnlocked(isUnlocked) {}

    static void DescribeFields(Engine::FieldList<PlayerData>& f);
};

}  // namespace HalvaneInteractive::Portico
