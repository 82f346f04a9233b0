#pragma once
// Owns every running routine and every delayed call; driven by the frame loop.
#include <cstdint>
#include <functional>

#include "engine/Core/Object.h"
#include "engine/Routines/Routine.h"

namespace Engine {

class GameObject;
class Component;

class RoutineScheduler {
public:
    // Runs the routine up to its first wait. `owner` is the object whose deactivation stops it,
    // `starter` the component (for StopAllRoutines).
    static RoutineHandle Start(Routine routine, GameObject& owner, Component& starter);
    // Stops a routine; safe on a finished or unknown handle and from inside the routine itself
    // (it then ends at its next wait).
    static void Stop(RoutineHandle handle);
    static void StopAllStartedBy(const Component& starter);
    static void StopAllOwnedBy(const GameObject& owner);
    static bool IsRunning(uint64_t id);
    static size_t RunningCount();

    static void Invoke(Component& target, std::function<void()> fn, double seconds, double repeatRate);
    static void CancelInvokes(const Component& target);
    static bool HasInvokes(const Component& target);

    // Frame loop, phase 4: resumes due routines in wait order, then fires due delayed calls.
    static void ResumeDue();
    // Destroys every routine and delayed call (engine reset).
    static void Reset();
};

}  // namespace Engine
