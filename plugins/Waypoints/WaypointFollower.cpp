/*
 * Walks an object along a list of points by spending a distance budget each frame, then turns it
 * towards its last heading. Start picks the first point; Update moves from point to point through
 * WorldPoint and NextIndex and hands the heading to FaceTowards. Points are converted to world
 * space as they are used, so the path follows a moving parent. Pause and Resume only log the call
 * and flip a flag, which leaves the current point untouched.
 */
#include "plugins/Waypoints/WaypointFollower.h"

#include <cmath>

#include "engine/Content/JsonCodec.h"
#include "engine/Core/Runtime.h"
#include "engine/Math/Mathf.h"
#include "engine/Scene/GameObject.h"
#include "engine/Time/Time.h"
#include "plugins/PluginStartup.h"

namespace Waypoints {

namespace {
// Closer than this a point counts as reached; also the shortest move that gives a heading.
constexpr float ArriveDistance = 1e-4f;

void ResetOnTeardown() { WaypointFollower::Calls().Clear(); }
}  // namespace

// The call log is one static shared by all followers and outlives them, so it has to be emptied by
// this hook.
const Engine::Subsystem WaypointFollowersSubsystem{"WaypointFollowers", nullptr, &ResetOnTeardown};

void WaypointFollower::DescribeFields(Engine::FieldList<WaypointFollower>& f) {
    using C = WaypointFollower;
    f.Field("waypoints", &C::waypoints)
        .Field("speed", &C::speed)
        .Field("loop", &C::loop)
        .Field("turnSpeed", &C::turnSpeed)
        .Field("startPoint", &C::startPoint)
        .Field("moveOnStart", &C::moveOnStart);
    f.Method("Pause", &C::Pause).Method("Resume", &C::Resume);
}

Plugins::CallLog& WaypointFollower::Calls() {
    static Plugins::CallLog log;
    return log;
}

void WaypointFollower::Pause() {
    Calls().Add("Pause", GetGameObject().Name());
    paused = true;
}

void WaypointFollower::Resume() {
    Calls().Add("Resume", GetGameObject().Name());
    paused = false;
}

bool WaypointFollower::IsMoving() const {
    return !paused && !finished && current >= 0 && speed > 0 && !waypoints.empty();
}

Engine::Vector3 WaypointFollower::WorldPoint(std::int32_t index) const {
    // An index outside the list yields the object's own position.
    if (index < 0 || static_cast<size_t>(index) >= waypoints.size()) return GetTransform().Position();
    const Engine::Vector3 p = waypoints[static_cast<size_t>(index)];
    const Engine::Transform* parent = GetTransform().Parent();
    return parent ? parent->TransformPoint(p) : p;
}

void WaypointFollower::Start() {
    const auto count = static_cast<std::int32_t>(waypoints.size());
    // No points gives -1; with three points a startPoint of 5 falls back to 0.
    current = count == 0 ? -1 : (startPoint >= 0 && startPoint < count ? startPoint : 0);
    finished = false;
    // A follower paused by its owner before its first frame stays paused.
    if (!moveOnStart) paused = true;
}

// With three points the order is 0, 1, 2, then 0 again when looping or -1 when not.
std::int32_t WaypointFollower::NextIndex(std::int32_t index) const {
    const auto count = static_cast<std::int32_t>(waypoints.size());
    if (index + 1 < count) return index + 1;
    return loop ? 0 : -1;
}

void WaypointFollower::Update() {
    if (paused || finished || speed <= 0 || waypoints.empty()) return;
    // The list may have been edited since the last frame.
    if (current < 0 || static_cast<size_t>(current) >= waypoints.size()) current = 0;

    const float dt = Engine::Time::DeltaTime();
    float budget = speed * dt;
    Engine::Transform& t = GetTransform();
    Engine::Vector3 position = t.Position();
    Engine::Vector3 heading{};
    // Each pass reaches a point or spends the budget; a loop of coincident points would never
    // spend it, so the passes are bounded by one lap.
    for (size_t pass = 0; pass <= waypoints.size() && budget > 0; ++pass) {
        const Engine::Vector3 target = WorldPoint(current);
        const Engine::Vector3 toTarget = target - position;
        const float distance = toTarget.Magnitude();
        // A point closer than ArriveDistance leaves the earlier heading alone, which also avoids
        // dividing by a near-zero length.
        if (distance > ArriveDistance) heading = toTarget / distance;
        if (distance > budget) {
            position += heading * budget;
            budget = 0;
            break;
        }
        position = target;
        // At speed 2 and a 0.5 s frame the budget is 1; a point 0.4 away leaves 0.6 for the next
        // one.
        budget -= distance;
        const std::int32_t next = NextIndex(current);
        if (next < 0) {
            // Only Start clears this flag, so Resume does not restart a path that has ended.
            finished = true;
            break;
        }
        current = next;
    }
    t.SetPosition(position);
    // A purely vertical or absent heading gives no direction to face, so the rotation is kept.
    if (heading.x != 0 || heading.z != 0) FaceTowards(heading, dt);
}

void WaypointFollower::FaceTowards(Engine::Vector3 direction, float deltaTime) {
    // Dropping the height keeps the object upright on slopes.
    direction.y = 0;
    if (direction.SqrMagnitude() < ArriveDistance * ArriveDistance) return;
    Engine::Transform& t = GetTransform();
    const Engine::Quaternion look = Engine::Quaternion::LookRotation(direction);
    // Otherwise the turn is limited per frame: 360 degrees per second over 0.02 s allows at most
    // 7.2 degrees.
    if (turnSpeed <= 0) t.SetRotation(look);
    else t.SetRotation(Engine::Quaternion::RotateTowards(t.Rotation(), look, turnSpeed * deltaTime));
}

}  // namespace Waypoints
