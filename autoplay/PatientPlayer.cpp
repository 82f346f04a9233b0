/*
 * Decides frame by frame whether to push forward. The constructor gathers the cones, the guards
 * and the goal once and keeps plain pointers to them, so these objects must stay alive as long as
 * the player does. WantsToWalk has Stretch sample the path ahead into a reused buffer, asks
 * Watched about each sample and weighs where the watched part begins and ends. Distances are
 * measured in the ground plane, ignoring height.
 */
#include "autoplay/PatientPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Math/Mathf.h"
#include "engine/PhysicsScene/CharacterController.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/PhysicsScene/Physics.h"
#include "game/PathPoinstHandle.h"

namespace Autoplay {

namespace {
// Zero inside the box, otherwise the distance to its nearest edge or corner. For x = 5 and a box
// from 1 to 3, dx is max(-4, 0, 2) = 2.
float CircleBoxDistance(float x, float z, Engine::Vector3 lo, Engine::Vector3 hi) {
    const float dx = std::max({lo.x - x, 0.0f, x - hi.x});
    const float dz = std::max({lo.z - z, 0.0f, z - hi.z});
    return std::hypot(dx, dz);
}
}  // namespace

PatientPlayer::PatientPlayer(FirstPersonController& player, Engine::GameObject& level) : player(player) {
    if (auto* capsule = player.GetComponent<Engine::CharacterController>()) rigRadius = capsule->radius;
    std::vector<Engine::CapsuleCollider*> capsules;
    player.GetGameObject().GetComponentsInChildren(capsules, true);
    for (Engine::CapsuleCollider* c : capsules)
        if (c->isTrigger) triggerRadius = c->radius;
    // Gathered only once; whether a cone or guard is active is asked on each query, so switching
    // one on or off takes effect at once.
    level.GetComponentsInChildren(cones, true);
    level.GetComponentsInChildren(guards, true);
    // Depth-first search with an explicit stack that ends at the first tagged object. Without one,
    // goal stays null and TouchesGoal answers false.
    std::vector<Engine::Transform*> todo{&level.GetTransform()};
    while (!todo.empty() && !goal) {
        Engine::Transform* t = todo.back();
        todo.pop_back();
        if (t->GetGameObject().CompareTag("StealObject")) goal = &t->GetGameObject();
        for (Engine::Transform* c : t->Children()) todo.push_back(c);
    }
    if (goal) {
        std::vector<Engine::BoxCollider*> boxes;
        goal->GetComponents(boxes);
        for (Engine::BoxCollider* box : boxes) {
            if (!box->isTrigger) continue;
            const Engine::Vector3 c = goal->GetTransform().TransformPoint(box->center);
            const Engine::Vector3 half = box->size * 0.5f;
            goalMin = c - half;
            goalMax = c + half;
        }
    }
}

bool PatientPlayer::TouchesGoal(Point p) const {
    return goal && CircleBoxDistance(p.x, p.z, goalMin, goalMax) < triggerRadius;
}

// The first point is the rig's own position; the rest follow the gates in steps. The point that
// touches the goal is not added, so out.size() is then the number of steps to the goal.
void PatientPlayer::Stretch(std::vector<Point>& out, bool& reachesGoal) const {
    out.clear();
    reachesGoal = false;
    const Engine::Vector3 rig = player.GetTransform().Position();
    Point at{rig.x, rig.z};
    out.push_back(at);
    float left = Lookahead;
    Engine::GameObject* next = player.PathPoint.Get();
    // The gates hand on one after another to the goal; a bound on the walk guards against a loop.
    for (int hops = 0; next && hops < 64; ++hops) {
        const Engine::Vector3 p = next->GetTransform().Position();
        const Point to{p.x, p.z};
        const float seg = std::hypot(to.x - at.x, to.z - at.z);
        // Whole steps only, and each segment starts afresh at its gate. A segment of 1.2 m gives
        // points at 0.5 and 1.0 m and takes 1.2 m off the lookahead. A segment of zero length
        // gives n = 0, so the division by seg below is not reached.
        const int n = static_cast<int>(std::min(seg, left) / Step);
        for (int i = 1; i <= n; ++i) {
            const float f = i * Step / seg;
            const Point q{at.x + (to.x - at.x) * f, at.z + (to.z - at.z) * f};
            if (TouchesGoal(q)) {
                reachesGoal = true;
                return;
            }
            out.push_back(q);
        }
        if (seg >= left) return;
        left -= seg;
        at = to;
        auto* gate = next->GetComponent<PathPoinstHandle>();
        next = gate ? gate->NextPathPoint.Get() : nullptr;
    }
}

bool PatientPlayer::Watched(Point p) const {
    for (AIHandle* guard : guards) {
        if (!guard->IsActiveAndEnabled()) continue;
        auto* range = guard->GetComponent<Engine::SphereCollider>();
        if (range && range->Enabled()) {
            const Engine::Vector3 c = guard->GetTransform().TransformPoint(range->center);
            // With a range of 2 m and a rig radius of 0.5 m, points nearer than 3.5 m count as
            // watched, whichever way the guard faces and whatever stands between.
            if (std::hypot(p.x - c.x, p.z - c.z) < range->radius + rigRadius + CloseMargin) return true;
        }
    }
    for (FieldOfView* cone : cones) {
        if (!cone->IsActiveAndEnabled()) continue;
        const Engine::Vector3 eye = cone->GetTransform().Position();
        const float dx = p.x - eye.x, dz = p.z - eye.z;
        const float d = std::hypot(dx, dz);
        if (d > cone->viewRadius + rigRadius + RadiusMargin) continue;
        // A point right at the eye has no direction to measure, so it skips the angle test.
        if (d > 1e-4f) {
            Engine::Vector3 f = cone->GetTransform().Forward();
            f.y = 0;
            f = f.Normalized();
            // Rounding can push the cosine just past 1, where acos gives NaN and the comparison
            // below could not rule the point out.
            const float c = std::clamp((dx * f.x + dz * f.z) / d, -1.0f, 1.0f);
            // A 90 degree cone is widened to 45 + 8 = 53 degrees on either side.
            if (std::acos(c) * Engine::Mathf::Rad2Deg >= cone->viewAngle / 2 + AngleMargin) continue;
        }
        // The line runs level at the eye's height, so an obstacle lower than the eye does not hide
        // the point.
        if (Engine::Physics::Linecast(eye, {p.x, eye.y, p.z}, cone->obstacleMask, Engine::QueryTriggers::Ignore))
            continue;
        return true;
    }
    return false;
}

bool PatientPlayer::WantsToWalk() {
    bool reachesGoal = false;
    Stretch(stretch, reachesGoal);
    bool first = false, any = false;
    int run = -1;
    for (size_t k = 0; k < stretch.size(); ++k) {
        const bool w = Watched(stretch[k]);
        if (k == 0) first = w;
        any = any || w;
        // Keeps the first unwatched sample; when the rig itself is watched, that is where the
        // watched stretch ends.
        if (!w && run < 0) run = static_cast<int>(k);
    }
    if (!any) return true;
    // Only the goal within reach beats a watched stretch ahead: touching it wins at once.
    if (!first) return reachesGoal && stretch.size() * Step <= Escape;
    // Caught at the edge of a watched stretch: walk on out of it when it ends within a few
    // steps, or when the goal does.
    if (run < 0 && reachesGoal) run = static_cast<int>(stretch.size());
    // If sample 4 is the first clear one, 4 * 0.5 = 2 m is within Escape and it walks on; sample
    // 10 means 5 m, so it waits. A run still below zero means no way out within the lookahead.
    return run >= 0 && run * Step <= Escape;
}

// Reads what the guards' own state reports, without the caution margins that Watched adds.
bool PatientPlayer::AnyGuardSeesThePlayer() const {
    for (AIHandle* guard : guards)
        if (guard->IsActiveAndEnabled() && guard->TargetAcquired) return true;
    return false;
}

}  // namespace Autoplay
