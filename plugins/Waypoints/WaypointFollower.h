#pragma once
// The waypoint follower: moves its object along an authored list of points at a constant speed,
// turning it (about the vertical axis only) to face the way it goes, and loops back to the first
// point after the last. A guard's patrol is one of these.
//
//   auto* path = guard->GetComponent<Waypoints::WaypointFollower>();
//   path->Pause();    // stands still (and stops turning) until Resume
//   path->Resume();   // walks on towards the point it was heading for
//
// Points are in the space of the object's parent (world space for a root object), so a patrol
// authored with a level moves with the level. On its first frame the follower heads for
// `startPoint` from wherever the object stands; an object placed on that point walks straight on
// to the next one. Movement happens in Update on scaled time, so a paused game holds it.
// Distance left over when a point is reached in the middle of a frame is carried on towards the
// next point, so the speed along the path is exact whatever the frame rate.
//
// Authored fields: "waypoints" (list of [x, y, z]), "speed" (units/s, 2), "loop" (true: after
// the last point head for the first again; false: stop at the last), "turnSpeed" (degrees/s of
// turning towards the way; 0 or less turns at once; 360), "startPoint" (0), "moveOnStart"
// (true: start walking on the first frame; false: start paused until Resume).
//
// Pause and Resume calls are recorded in Calls() (detail: the object's name) for tests and the
// autoplay bot. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/Content/FieldList.h"
#include "engine/Math/Math.h"
#include "engine/Scene/Component.h"
#include "plugins/Common/CallLog.h"

namespace Waypoints {

class WaypointFollower : public Engine::Component {
public:
    // The path's points, in the parent's space (authored).
    std::vector<Engine::Vector3> waypoints;
    // Speed along the path, units per second; 0 or less stands still (authored).
    float speed = 2.0f;
    // After the last point, head for the first again (authored).
    bool loop = true;
    // Turning rate towards the way, degrees per second; 0 or less faces the way at once (authored).
    float turnSpeed = 360.0f;
    // Index of the point headed for on the first frame; out of range counts as 0 (authored).
    std::int32_t startPoint = 0;
    // Starts walking on the first frame; false starts paused until Resume (authored).
    bool moveOnStart = true;

    // The authored fields above, and Pause / Resume as methods for animation events and messages.
    static void DescribeFields(Engine::FieldList<WaypointFollower>& f);

    // Stops moving and turning where the object is, until Resume. Pausing a paused follower
    // changes nothing.
    void Pause();
    // Moves on from where the object stands towards the point it was heading for. Resuming a
    // follower that is not paused changes nothing.
    void Resume();
    // True between Pause and Resume (or from the first frame when moveOnStart is false).
    bool IsPaused() const { return paused; }
    // True while it walks: not paused, and a point is still ahead (a non-looping path ends).
    bool IsMoving() const;
    // Index into waypoints of the point headed for; -1 before the first frame or without points.
    std::int32_t CurrentIndex() const { return current; }
    // True once a non-looping path has reached its last point.
    bool ReachedEnd() const { return finished; }
    // World position of waypoints[index] (through the parent's transform).
    Engine::Vector3 WorldPoint(std::int32_t index) const;

    // Every Pause and Resume of every follower ("Pause" / "Resume", detail: object name).
    // Cleared when the engine stops.
    static Plugins::CallLog& Calls();

    // First frame: picks the point to head for; starts paused unless moveOnStart.
    void Start() override;
    // Per frame while not paused: moves and turns the object along the path.
    void Update() override;

private:
    // Index after `index` along the path; -1 when a non-looping path has no more points.
    std::int32_t NextIndex(std::int32_t index) const;
    void FaceTowards(Engine::Vector3 direction, float deltaTime);

    std::int32_t current = -1;
    bool paused = false;
    bool finished = false;
};

}  // namespace Waypoints
