#pragma once
// A gate on the player's route through a level, on each path point (tagged "PathPoint", with a
// trigger collider). Only colliders tagged "Player" count.
//
//   entry (while PlayerEnterDetected): closes the entry, opens the exit; with
//       TriggerEnterExitWork 0 the next point is activated and becomes the player's target
//   exit with TriggerEnterExitWork != 1: sets it to 1 (the gate is armed), nothing else
//   exit with TriggerEnterExitWork 1 and PlayerExitDetected: the previous point is activated
//       and becomes the target; the entry reopens, the exit closes, TriggerEnterExitWork is 0
//
// So a first pass through the volume hands the player the next point and arms the gate; the
// next exit from the volume hands back the previous point and reopens the gate.
//
// Authored fields, in declared order: "NextPathPoint", "PreviousPathPoint" (objects the player
// steers to; either may be empty), "TriggerEnterExitWork" (normally 0), "PlayerEnterDetected",
// "PlayerExitDetected" (both true by default).
#include "engine/Content/FieldList.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/Scene/Component.h"

class PathPoinstHandle : public Engine::Component {
public:
    // Becomes the player's target on an advancing entry.
    Engine::Handle<Engine::GameObject> NextPathPoint;
    // Becomes the player's target on a going-back exit.
    Engine::Handle<Engine::GameObject> PreviousPathPoint;
    // 0: an entry advances; 1: an exit may go back.
    int TriggerEnterExitWork = 0;
    // An entry is accepted.
    bool PlayerEnterDetected = true;
    // A going-back exit is accepted.
    bool PlayerExitDetected = true;

    // The player entered the volume.
    void OnTriggerEnter(Engine::Collider& other) override;
    // The player left the volume.
    void OnTriggerExit(Engine::Collider& other) override;
    // No per-frame work.
    bool WantsUpdate() const override { return false; }

    // Authored fields: see the file comment.
    static void DescribeFields(Engine::FieldList<PathPoinstHandle>& f);

private:
    // Activates `point` and makes it the target of the player controller above `player`.
    static void HandTarget(Engine::Collider& player, Engine::GameObject& point);
};
