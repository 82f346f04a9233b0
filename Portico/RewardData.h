#pragma once
// The reward settings of a level run, authored with the gameplay controller (its GameReward).
// A win pays BaseAmount times the level number or the score (MultiplierCondition), a loss pays
// BaseAmount; the credit always goes to the coin balance.
#include <cstdint>

#include "Portico/CurrencyTypes.h"
#include "Portico/RewardMultipliers.h"
#include "engine/Content/FieldList.h"

namespace HalvaneInteractive::Portico::GamePlay {

struct RewardData {
    // Currency the reward is authored in; credited to the coins whatever it says.
    CurrencyTypes RewardType = CurrencyTypes::Coins;
    // Base reward in coins.
    std::int32_t BaseAmount = 0;
    // Authoring flag carried with the record; the multiplier applies whether it is set or not.
    bool EnableRewardMultiplier = false;
    // What a win's reward is multiplied by.
    RewardMultipliers MultiplierCondition = RewardMultipliers::Level;

    // Authored fields, in declared order: "RewardType", "BaseAmount", "EnableRewardMultiplier",
    // "MultiplierCondition".
    static void DescribeFields(Engine::FieldList<RewardData>& f);
};

}  // namespace HalvaneInteractive::Portico::GamePlay
