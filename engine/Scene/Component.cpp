/*
 * Implements the component's enabled state and forwards its routines and delayed calls to
 * RoutineScheduler, passing itself as starter or target. Named methods are looked up in the type's
 * method table.
 */
#include "engine/Scene/Component.h"

#include "engine/Content/TypeInfo.h"
#include "engine/Core/Log.h"
#include "engine/Routines/RoutineScheduler.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/World.h"

namespace Engine {

Component::~Component() = default;

void Component::SetEnabled(bool on) {
    if (enabled == on) return;
    enabled = on;
    if (!destroyed) World::RefreshComponent(*this);
}

bool Component::IsActiveAndEnabled() const {
    return !destroyed && enabled && gameObject && gameObject->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Checked here because the scheduler runs the routine at once, before it ever looks at the
    // owner's state.
    if (destroyed || !gameObject->ActiveInHierarchy()) {
        Log::Warning("routine not started: object '", gameObject->Name(), "' is inactive");
        return {};
    }
    return RoutineScheduler::Start(std::move(routine), *gameObject, *this);
}

void Component::StopRoutine(RoutineHandle& handle) {
    RoutineScheduler::Stop(handle);
    handle = {};
}

void Component::StopAllRoutines() { RoutineScheduler::StopAllStartedBy(*this); }

void Component::Invoke(std::function<void()> fn, float seconds, float repeatRate) {
    // Unlike StartRoutine, an inactive object is accepted; only destruction refuses the call.
    if (destroyed) return;
    RoutineScheduler::Invoke(*this, std::move(fn), seconds, repeatRate);
}

void Component::CancelInvoke() { RoutineScheduler::CancelInvokes(*this); }

bool Component::IsInvoking() const { return RoutineScheduler::HasInvokes(*this); }

bool Component::InvokeMethod(const std::string& name) {
    // The type info stays null when Attach finds no registered type for the component.
    if (!typeInfo) return false;
    auto it = typeInfo->methods.find(name);
    if (it == typeInfo->methods.end()) return false;
    it->second(*this);
    return true;
}

}  // namespace Engine
