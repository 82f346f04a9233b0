#pragma once
// What a won run's reward is multiplied by: the level number played, or the run's score. The
// member names are their text form in content.
#include <cstdint>

#include "engine/Content/EnumTraits.h"

namespace HalvaneInteractive::Portico {

enum class RewardMultipliers : std::int32_t {
    Level = 0,
    Score = 1,
};

}  // namespace HalvaneInteractive::Portico

HS_ENUM_NAMES(HalvaneInteractive::Portico::RewardMultipliers, "Level", "Score");
