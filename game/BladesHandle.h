#pragma once
// A blade trap's rise and fall, on the trap's root (the object tagged "Blades" whose trigger loses
// the run on contact in every phase; this component only moves the saws).
//
// Every frame it reads the phase flag KillEnabled and schedules its next change:
//   KillEnabled false: animator bool "Down" = true,  KillEnabled = true  in BladesSpeed - 2 s
//   KillEnabled true:  animator bool "Down" = false, KillEnabled = false in BladesSpeed s
// One change is scheduled per frame, in scaled game time. A change applies in the routine phase
// of the first later frame by which its time has passed, changes due together in the order they
// were scheduled, so "Down" always shows the opposite of KillEnabled as the frame found it. From
// the first frame the saws are lowered for BladesSpeed - 2 s (1 s with the default 3), raised for
// BladesSpeed s, and then alternate as the queued changes of both phases fall due.
//
// The pending changes live with the component (a reused buffer, about BladesSpeed x frame rate
// entries), applied by one routine of its object: deactivating the object drops them, as it would
// stop the waits; disabling only the component keeps applying the ones already scheduled.
//
// Authored fields, in declared order: "BladesAnim" (replaced on the first frame by the animator of
// the component's own object when it has one), "KillEnabled", "BladesSpeed".
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Animation/Animator.h"
#include "engine/Content/FieldList.h"
#include "engine/Routines/Routine.h"
#include "engine/Scene/Component.h"

class BladesHandle : public Engine::Component {
public:
    // The trap animator's bool: true while the saws are lowered.
    static constexpr const char* DownParameter = "Down";

    // The trap's animator, with the bool "Down"; taken from the own object on the first frame.
    Engine::Handle<Engine::Animator> BladesAnim;
    // Phase flag: true while the saws are in their raised phase.
    bool KillEnabled = false;
    // Length of the raised phase in seconds; the lowered phase lasts BladesSpeed - 2 (a negative
    // length ends on the next frame).
    float BladesSpeed = 3.0f;

    // Authored fields: see the file comment.
    static void DescribeFields(Engine::FieldList<BladesHandle>& f);

    // Starts applying scheduled changes; after a deactivation the dropped ones stay dropped.
    void OnEnable() override;
    // First frame: takes the own object's animator.
    void Start() override;
    // Sets "Down" from KillEnabled and schedules the next change of KillEnabled.
    void Update() override;

    // Scheduled changes of KillEnabled not applied yet.
    std::size_t PendingChanges() const { return pending.size(); }

private:
    struct PendingChange {
        double due = 0;        // scaled seconds since start
        std::uint64_t frame = 0;  // the frame that scheduled it; applies from the next one on
        bool value = false;
    };

    Engine::Routine ApplyDueChanges();
    void ApplyDue();

    std::vector<PendingChange> pending;
    Engine::RoutineHandle applier;
    bool warnedNoAnimator = false;
};
