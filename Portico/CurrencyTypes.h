#pragma once
// Currencies a reward can be authored in. Whatever the type, the gameplay controller credits a
// reward to the coin balance (SaveData::Coins). The member names are their text form in content.
#include <cstdint>

#include "engine/Content/EnumTraits.h"

namespace HalvaneInteractive::Portico {

enum class CurrencyTypes : std::int32_t {
    Coins = 0,
    Other = 1,
};

}  // namespace HalvaneInteractive::Portico

HS_ENUM_NAMES(HalvaneInteractive::Portico::CurrencyTypes, "Coins", "Other");
