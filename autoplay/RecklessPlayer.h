#pragma once
// The reckless autoplay player: it never waits for a guard and walks straight on in the heading it
// set off in, pushing the joystick against the rig's turns towards the path, so it walks into
// every cone and every blade trap that lies ahead. Stopped by a wall, it takes the rig's heading.
#include "engine/Math/Math.h"
#include "game/FirstPersonController.h"

namespace Autoplay {

class RecklessPlayer {
public:
    // Seconds without progress, joystick pushed, before it gives up its heading.
    static constexpr float StuckSeconds = 0.5f;
    // Below this speed (m/s) the rig counts as stopped.
    static constexpr float StoppedSpeed = 0.2f;

    // `player` must outlive this object.
    explicit RecklessPlayer(FirstPersonController& player);

    // The joystick's (horizontal, vertical) push for the coming frame.
    Engine::Vector2 Joystick();

private:
    Engine::Vector3 FlatForward() const;

    FirstPersonController& player;
    Engine::Vector3 heading;
    Engine::Vector3 last;
    float stuckFor = 0;
};

}  // namespace Autoplay
