#pragma once
// The field-of-view kick: widens the camera's field of view by FOVIncrease when the player
// breaks into a run and narrows it back when they slow down, shaped by IncreaseCurve (0..1 over
// normalised time 0..1).
//
//   m_FovKick.Setup(*camera);
//   StartRoutine(m_FovKick.FOVKickUp());     // later: StartRoutine(m_FovKick.FOVKickDown());
//
// A value held by its owner; the routines refer to it, so the owner must outlive them (a
// member of the component that starts them). A kick started while the other runs takes over
// from where the field of view is. Main thread only.
//
// Authored fields: "FOVIncrease" (3 degrees), "TimeToIncrease" (1 s), "TimeToDecrease" (1 s),
// "IncreaseCurve" (an ease in and out from 0 to 1 over 0..1).
#include "engine/Content/FieldList.h"
#include "engine/Core/Object.h"
#include "engine/Routines/Routine.h"
#include "plugins/FirstPerson/AnimationCurve.h"

namespace Engine {
class Camera;
}

namespace FirstPerson {

class FOVKick {
public:
    // Degrees added at the full kick.
    float FOVIncrease = 3;
    // Seconds of game time to widen fully / to narrow back fully.
    float TimeToIncrease = 1;
    float TimeToDecrease = 1;
    // Share of the kick (0..1) over normalised time 0..1; must rise.
    AnimationCurve IncreaseCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);

    // Takes the camera and its current field of view as the resting one.
    void Setup(Engine::Camera& camera);
    // Changes the camera, keeping the resting field of view.
    void ChangeCamera(Engine::Camera& camera);
    // Widens over TimeToIncrease seconds of game time, once a frame, to rest + FOVIncrease x
    // IncreaseCurve(1), starting from the share already reached. Ends at once without a camera.
    Engine::Routine FOVKickUp();
    // Narrows back over TimeToDecrease (scaled by the share still kicked) to exactly the resting
    // field of view.
    Engine::Routine FOVKickDown();
    // The resting field of view taken by Setup.
    float OriginalFov() const { return originalFov; }

    static void DescribeFields(Engine::FieldList<FOVKick>& f);

private:
    float KickedShare() const;

    Engine::Handle<Engine::Camera> camera;
    float originalFov = 60;
    unsigned generation = 0;
};

}  // namespace FirstPerson
