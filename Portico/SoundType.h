#pragma once
// The sounds and music loops screens ask the audio controller for (PTK_SFXController).
// The member names are also their text form in content and logs.
#include <cstdint>

#include "engine/Content/EnumTraits.h"

namespace HalvaneInteractive::Portico {

enum class SoundType : std::int32_t {
    GameSplash = 0,
    MenusMusic = 1,
    GamePlayMusic = 2,
    LevelComplete = 3,
    LevelFailed = 4,
    ButtonPressed = 5,
    CountDown = 6,
    VirtualItemPurchased = 7,
};

}  // namespace HalvaneInteractive::Portico

HS_ENUM_NAMES(HalvaneInteractive::Portico::SoundType, "GameSplash", "MenusMusic", "GamePlayMusic", "LevelComplete",
              "LevelFailed", "ButtonPressed", "CountDown", "VirtualItemPurchased");
