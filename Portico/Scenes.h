#pragma once
// The scenes of the game, by the names their files bear: a scene is loaded by the member's name,
// so Resources/Scenes/<name>.json must exist for every member that is loaded.
#include <cstdint>
#include <string>

#include "engine/Content/EnumTraits.h"

namespace HalvaneInteractive::Portico {

enum class Scenes : std::int32_t {
    SplashScreen = 0,
    MainMenu = 1,
    LoadingScreen = 2,
    PlayerSelection = 3,
    GamePlay = 4,
};

}  // namespace HalvaneInteractive::Portico

HS_ENUM_NAMES(HalvaneInteractive::Portico::Scenes, "SplashScreen", "MainMenu", "LoadingScreen", "PlayerSelection",
              "GamePlay");

namespace HalvaneInteractive::Portico {

// The scene file name of a member ("GamePlay"); empty for a value that is no member.
inline std::string SceneName(Scenes scene) { return std::string(Engine::EnumName(scene)); }

}  // namespace HalvaneInteractive::Portico
