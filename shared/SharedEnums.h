#pragma once
// The shared vocabulary of the kit and the monetisation layers. Member names are also the text
// form on the product server's wire and in stored records, letter for letter.
#include <cstdint>
#include <string>

#include "engine/Content/EnumTraits.h"

namespace HalvaneInteractive::Shared {

// Which variant of an overlay to show.
enum class Orientation : std::int32_t { Landscape = 0, Portrait = 1 };

// The publishing brand of the build.
enum class Brands : std::int32_t { Quennick = 0, Vardell = 1, Osprain = 2, Thimblewick = 3 };

// The store the build is for; UDP is the further store variant.
enum class Platforms : std::int32_t { Google = 0, Apple = 1, Amazon = 2, UDP = 3 };

// The store category of the build.
enum class ProjectCategory : std::int32_t {
    Action = 0,
    Adventure,
    Arcade,
    Board,
    Card,
    Casino,
    Casual,
    Education,
    Music,
    Puzzle,
    Racing,
    RolePlaying,
    Simulation,
    Sports,
    Strategy,
    Trivia,
    Word,
};

// Which ad source a placement uses.
enum class PlacementTypes : std::int32_t { Network = 0, CrossPromo = 1, Both = 2 };

// The screens at which ads may be shown.
enum class PlacementNames : std::int32_t {
    MainMenu = 0,
    LevelSelection = 1,
    PlayerSelection = 2,
    LoadingScreen = 3,
    PauseScreen = 4,
    LevelComplete = 5,
    LevelFailed = 6,
};

// Kinds of cross-promotion ads. There is no member with value 0.
enum class AdTypes : std::int32_t { ICON = 1, INTERSTITIAL = 2, NATIVE = 3, VIDEO = 4, BANNER = 5, REWARDED = 6 };

}  // namespace HalvaneInteractive::Shared

HS_ENUM_NAMES(HalvaneInteractive::Shared::Orientation, "Landscape", "Portrait");
HS_ENUM_NAMES(HalvaneInteractive::Shared::Brands, "Quennick", "Vardell", "Osprain", "Thimblewick");
HS_ENUM_NAMES(HalvaneInteractive::Shared::Platforms, "Google", "Apple", "Amazon", "UDP");
HS_ENUM_NAMES(HalvaneInteractive::Shared::ProjectCategory, "Action", "Adventure", "Arcade", "Board", "Card", "Casino",
              "Casual", "Education", "Music", "Puzzle", "Racing", "RolePlaying", "Simulation", "Sports", "Strategy",
              "Trivia", "Word");
HS_ENUM_NAMES(HalvaneInteractive::Shared::PlacementTypes, "Network", "CrossPromo", "Both");
HS_ENUM_NAMES(HalvaneInteractive::Shared::PlacementNames, "MainMenu", "LevelSelection", "PlayerSelection",
              "LoadingScreen", "PauseScreen", "LevelComplete", "LevelFailed");
// The engine names enumerators by index from 0, so value 0 (no member) carries its own digit.
HS_ENUM_NAMES(HalvaneInteractive::Shared::AdTypes, "0", "ICON", "INTERSTITIAL", "NATIVE", "VIDEO", "BANNER",
              "REWARDED");

namespace HalvaneInteractive::Shared {

// Text form of an ad type: the member name, or the decimal digits for a value that is no member
// (so 0 becomes "0").
inline std::string ToText(AdTypes value) {
    auto name = Engine::EnumName(value);
    if (!name.empty() && static_cast<std::int32_t>(value) != 0) return std::string(name);
    return std::to_string(static_cast<std::int32_t>(value));
}

}  // namespace HalvaneInteractive::Shared
