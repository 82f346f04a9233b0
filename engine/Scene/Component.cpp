#include "engine/Scene/Component.h"

#include <typeindex>
#include <unordered_map>

#include "engine/Content/TypeInfo.h"
#include "engine/Core/Log.h"
#include "engine/Routines/RoutineScheduler.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/World.h"

namespace Engine {

Component::~Component() = default;

uint32_t ComponentClassIndex(const std::type_info& type) {
    // Numbers stay with their classes for the life of the process (the cast tables learnt with
    // them stay true), so an engine reset keeps them.
    static std::unordered_map<std::type_index, uint32_t> numbers;
    auto [it, added] = numbers.try_emplace(type, static_cast<uint32_t>(numbers.size()));
    return it->second;
}

void Component::SetEnabled(bool on) {
    if (enabled == on) return;
    enabled = on;
    if (!destroyed) World::RefreshComponent(*this);
}

bool Component::IsActiveAndEnabled() const {
    return !destroyed && enabled && gameObject && gameObject->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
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
    if (destroyed) return;
    RoutineScheduler::Invoke(*this, std::move(fn), seconds, repeatRate);
}

void Component::CancelInvoke() { RoutineScheduler::CancelInvokes(*this); }

bool Component::IsInvoking() const { return RoutineScheduler::HasInvokes(*this); }

bool Component::InvokeMethod(const std::string& name) {
    if (!typeInfo) return false;
    auto it = typeInfo->methods.find(name);
    if (it == typeInfo->methods.end()) return false;
    it->second(*this);
    return true;
}

}  // namespace Engine
