#pragma once
// Round shapes drawn at run time for the stand-ins' on-screen controls (the stick's base and
// knob, the jump button), so they need no image files. Each sprite is made once and shared;
// white, so an Image's colour tints it. Main thread only.
#include <memory>

#include "engine/UI/Sprite.h"

namespace Plugins {

class ShapeSprites {
public:
    // A filled disc with a soft one-texel edge, filling the sprite's square.
    static std::shared_ptr<Engine::UI::Sprite> Disc();
    // A circle outline whose stroke is 8% of the diameter, filling the sprite's square.
    static std::shared_ptr<Engine::UI::Sprite> Ring();
    // Drops the cached sprites (engine teardown).
    static void Reset();
};

}  // namespace Plugins
