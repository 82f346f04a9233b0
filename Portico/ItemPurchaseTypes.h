#pragma once
// How a character (or another unlockable item) becomes available. The member names are also
// their text form in content.
#include <cstdint>

#include "engine/Content/EnumTraits.h"

namespace HalvaneInteractive::Portico {

enum class ItemPurchaseTypes : std::int32_t {
    None = 0,         // always available
    LevelBased = 1,   // available once SaveData::Level reaches the item's required level
    VirtualItem = 2,  // bought with coins
};

}  // namespace HalvaneInteractive::Portico

HS_ENUM_NAMES(HalvaneInteractive::Portico::ItemPurchaseTypes, "None", "LevelBased", "VirtualItem");
