/*
 * Turns a fixed world heading into joystick axes for whichever way the rig now faces. Joystick is
 * meant to be called once a frame, as it measures progress since its previous call.
 */
#include "autoplay/RecklessPlayer.h"

#include "engine/Time/Time.h"

namespace Autoplay {

RecklessPlayer::RecklessPlayer(FirstPersonController& player)
    : player(player), heading(FlatForward()), last(player.GetTransform().Position()) {}

Engine::Vector3 RecklessPlayer::FlatForward() const {
    Engine::Vector3 f = player.GetTransform().Forward();
    f.y = 0;
    // Looking straight up or down leaves no flat direction to normalize, so world z is used.
    return f.SqrMagnitude() > 1e-8f ? f.Normalized() : Engine::Vector3{0, 0, 1};
}

Engine::Vector2 RecklessPlayer::Joystick() {
    Engine::Transform& rig = player.GetTransform();
    const float dt = Engine::Time::DeltaTime();
    Engine::Vector3 moved = rig.Position() - last;
    moved.y = 0;
    last = rig.Position();
    if (dt > 0) {
        // At 0.02 s a frame, moving less than 0.004 m counts as stopped; one faster frame resets
        // the count.
        stuckFor = moved.Magnitude() < StoppedSpeed * dt ? stuckFor + dt : 0;
        if (stuckFor >= StuckSeconds) {
            heading = FlatForward();
            stuckFor = 0;
        }
    }
    // The rig moves along its forward by the vertical axis and its right by the horizontal one.
    return {Engine::Vector3::Dot(heading, rig.Right()), Engine::Vector3::Dot(heading, rig.Forward())};
}

}  // namespace Autoplay
