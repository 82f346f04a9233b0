/*
 * Steers the player along a chain of points by setting the controller's PathPoint from trigger
 * events. From the default state, the first entry hands over the next point and the first exit
 * only arms the gate. A second entry is then ignored, and the second exit hands back the previous
 * point and leaves the gate ready to advance again.
 */
#include "game/PathPoinstHandle.h"

#include "engine/Content/JsonCodec.h"
#include "game/FirstPersonController.h"
#include "game/StealthScore.h"

namespace {
bool IsPlayer(const Engine::Collider& c) { return c.GetGameObject().CompareTag("Player"); }
}  // namespace

void PathPoinstHandle::DescribeFields(Engine::FieldList<PathPoinstHandle>& f) {
    f.Field("NextPathPoint", &PathPoinstHandle::NextPathPoint)
        .Field("PreviousPathPoint", &PathPoinstHandle::PreviousPathPoint)
        .Field("TriggerEnterExitWork", &PathPoinstHandle::TriggerEnterExitWork)
        .Field("PlayerEnterDetected", &PathPoinstHandle::PlayerEnterDetected)
        .Field("PlayerExitDetected", &PathPoinstHandle::PlayerExitDetected);
}

void PathPoinstHandle::OnTriggerEnter(Engine::Collider& other) {
    if (!IsPlayer(other) || !PlayerEnterDetected) return;
    PlayerEnterDetected = false;
    PlayerExitDetected = true;
    // Reported on each accepted entry, even one that hands over no next point.
    StealthScore::PathPointReached(GetGameObject());
    if (TriggerEnterExitWork == 0)
        if (Engine::GameObject* next = NextPathPoint.Get()) HandTarget(other, *next);
}

void PathPoinstHandle::OnTriggerExit(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (TriggerEnterExitWork != 1) {
        TriggerEnterExitWork = 1;
        return;
    }
    if (!PlayerExitDetected) return;
    PlayerEnterDetected = true;
    PlayerExitDetected = false;
    if (Engine::GameObject* previous = PreviousPathPoint.Get()) HandTarget(other, *previous);
    // The reopened gate needs this: an entry hands over the next point only at 0.
    TriggerEnterExitWork = 0;
}

void PathPoinstHandle::HandTarget(Engine::Collider& player, Engine::GameObject& point) {
    // The point is activated even when no controller is found above the collider.
    point.SetActive(true);
    if (auto* controller = player.GetGameObject().GetComponentInParent<FirstPersonController>())
        controller->PathPoint = &point;
}
