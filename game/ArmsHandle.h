#pragma once
// The player's arms (PlayerRig/PlayerCamera/Arms): the arms' animation events call it to show the
// weapon when it is drawn, to hold the arms at a set rotation, and, at the end of a strike, to
// kill the guard the player is engaged with.
//
//   Draw    -> ActivateObject()           the chosen character's weapon shows (GrabItem is on)
//   Strike  -> StartRotationCorrection() ... StopRotationCorrection()
//   Strike  -> AITriggerFalse()           end of the strike: hit sound, and the engaged guard dies
//                                         unless it is busting (its animator's "Bust" is on)
//   Holster -> ActivateObject()           the weapon hides (GrabItem is off)
//
// Every frame while CorrectRotation is set, the arms' local rotation moves towards ArmsRotation
// by RotationLerpTime (clamped to 1: the default 10 snaps to it).
//
// The arms sit two levels below the rig's FirstPersonController (rig / camera / arms); a strike
// ending anywhere else only clears "AITriggered". Main thread only.
//
// Authored fields, in declared order: "CorrectRotation", "RotationLerpTime", "ArmsAnimator"
// (replaced on the first frame by the animator of the component's own object when it has one),
// "ArmsRotation" (Euler degrees), "AIDeathHandle" (run state: the guard found by the last strike).
#include "engine/Animation/Animator.h"
#include "engine/Content/FieldList.h"
#include "engine/Math/Math.h"
#include "engine/Scene/Component.h"
#include "game/AIDeathHandle.h"

class FirstPersonController;

class ArmsHandle : public Engine::Component {
public:
    // Arms animator bool that plays the strike; cleared when the strike ends.
    static constexpr const char* AITriggeredParameter = "AITriggered";
    // Guard animator bool that is on while the guard busts the player.
    static constexpr const char* BustParameter = "Bust";

    // Hold the arms at ArmsRotation every frame (switched by the animation events).
    bool CorrectRotation = false;
    // Interpolation factor towards ArmsRotation per frame, clamped to [0, 1].
    float RotationLerpTime = 10.0f;
    // The arms' animator (bools "GrabItem", "AITriggered"); taken from the own object on the
    // first frame.
    Engine::Handle<Engine::Animator> ArmsAnimator;
    // The held local rotation, Euler angles in degrees.
    Engine::Vector3 ArmsRotation;
    // The guard found by the last strike; empty when it found none.
    Engine::Handle<::AIDeathHandle> AIDeathHandle;

    // Authored fields and the four event methods below.
    static void DescribeFields(Engine::FieldList<ArmsHandle>& f);

    // ActivateItem() on the nearest FirstPersonController above the arms: shows the chosen
    // weapon while "GrabItem" is on, hides it otherwise. Nothing without a controller.
    void ActivateObject();
    // CorrectRotation = true.
    void StartRotationCorrection();
    // CorrectRotation = false.
    void StopRotationCorrection();
    // End of a strike: "AITriggered" off; then, when the arms' grandparent carries the player
    // controller: its hit sound, and the guard at or above its AITarget dies unless its animator
    // has "Bust" on, which also ends the player's engagement (InTargetRange = false).
    void AITriggerFalse();

    // First frame: takes the own object's animator.
    void Start() override;
    // Holds the rotation while CorrectRotation is set.
    void Update() override;

private:
    FirstPersonController* ControllerAbove() const;
};
