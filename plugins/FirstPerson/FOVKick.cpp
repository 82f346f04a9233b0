/*
 * Animates a camera's field of view with two coroutines that share the camera handle, the resting
 * view and a generation counter. Each kick takes a new generation, works out from the current view
 * where on the curve to start, then sets the view once a frame.
 */
#include "plugins/FirstPerson/FOVKick.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Graphics/Camera.h"
#include "engine/Math/Mathf.h"
#include "engine/Scene/GameObject.h"
#include "engine/Time/Time.h"
#include "plugins/FirstPerson/FirstPersonRecording.h"

namespace FirstPerson {

void FOVKick::DescribeFields(Engine::FieldList<FOVKick>& f) {
    f.Field("FOVIncrease", &FOVKick::FOVIncrease)
        .Field("TimeToIncrease", &FOVKick::TimeToIncrease)
        .Field("TimeToDecrease", &FOVKick::TimeToDecrease)
        .Field("IncreaseCurve", &FOVKick::IncreaseCurve);
}

void FOVKick::Setup(Engine::Camera& c) {
    camera = &c;
    // Call this at rest: during a kick it would take the widened view as the resting one.
    originalFov = c.FieldOfView();
    FirstPersonRecording::Calls().Add("FOVKick.Setup", c.GetGameObject().Name());
}

void FOVKick::ChangeCamera(Engine::Camera& c) { camera = &c; }

float FOVKick::KickedShare() const {
    Engine::Camera* c = camera.Get();
    if (!c || FOVIncrease == 0) return 0;
    float share = Engine::Mathf::Clamp01((c->FieldOfView() - originalFov) / FOVIncrease);
    // Normalised curve time that gives this share (the curve rises over 0..1), so a kick that
    // takes over from the other one carries on from where the view is instead of jumping.
    float lo = 0, hi = 1;
    // Halving 0..1 inverts the curve, which is why it must rise. With rest 60, increase 3 and the
    // default curve, a view of 61.5 is share 0.5 and gives time 0.5.
    for (int i = 0; i < 24; ++i) {
        float mid = (lo + hi) * 0.5f;
        (IncreaseCurve.Evaluate(mid) < share ? lo : hi) = mid;
    }
    return (lo + hi) * 0.5f;
}

Engine::Routine FOVKick::FOVKickUp() {
    FirstPersonRecording::Calls().Add("FOVKick.FOVKickUp");
    // Retires a running kick, which finds the number changed after its next wait and ends.
    unsigned mine = ++generation;
    Engine::Camera* c = camera.Get();
    if (!c) {
        Engine::Log::Warning("FOVKick: FOVKickUp before Setup with a camera");
        co_return;
    }
    const float duration = TimeToIncrease;
    float t = KickedShare() * duration;
    // A duration of 0 skips the loop, so t / duration never divides by zero.
    while (t < duration) {
        c->SetFieldOfView(originalFov + IncreaseCurve.Evaluate(t / duration) * FOVIncrease);
        co_await Engine::NextFrame();
        // The camera is fetched again because it may have gone, or been replaced by ChangeCamera,
        // during the wait.
        if (mine != generation || !(c = camera.Get())) co_return;
        t += Engine::Time::DeltaTime();
    }
    c->SetFieldOfView(originalFov + IncreaseCurve.Evaluate(1) * FOVIncrease);
}

Engine::Routine FOVKick::FOVKickDown() {
    FirstPersonRecording::Calls().Add("FOVKick.FOVKickDown");
    unsigned mine = ++generation;
    Engine::Camera* c = camera.Get();
    if (!c) {
        Engine::Log::Warning("FOVKick: FOVKickDown before Setup with a camera");
        co_return;
    }
    const float duration = TimeToDecrease;
    float t = KickedShare() * duration;
    while (t > 0) {
        c->SetFieldOfView(originalFov + IncreaseCurve.Evaluate(t / duration) * FOVIncrease);
        co_await Engine::NextFrame();
        if (mine != generation || !(c = camera.Get())) co_return;
        t -= Engine::Time::DeltaTime();
    }
    // The last pass of the loop still had t above 0, so the resting value is set here.
    c->SetFieldOfView(originalFov);
}

}  // namespace FirstPerson
