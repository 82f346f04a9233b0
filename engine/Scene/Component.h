#pragma once
// Base of every component. Components are created by GameObject::AddComponent (or by content
// loading), owned by their object, and receive the lifecycle below on the main thread:
//   Awake      once, when the object is first active in the hierarchy (even if disabled)
//   OnEnable   after Awake and whenever it becomes enabled and active
//   Start      once, just before its first Update
//   FixedUpdate / Update / LateUpdate while enabled and active (after Start)
//   OnDisable  when it stops being enabled and active (also before destruction)
//   OnDestroy  when destroyed, if it had been awoken
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Core/Object.h"
#include "engine/Routines/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class Collider;
struct TypeInfo;
// Authored-field declarations (engine/Content/FieldList.h); a component may declare
//   static void DescribeFields(FieldList<MyComponent>& f);
template <class T> class FieldList;

class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *gameObject; }
    Transform& GetTransform() const;
    // Registered type name ("Camera", "PTK_GamePlay"); empty for unregistered types.
    virtual const char* TypeName() const { return ""; }
    // Dense number of the component's own (most-derived) class, given when it is added to an
    // object; NoClassIndex before. ComponentCast looks casts up by it.
    static constexpr uint32_t NoClassIndex = UINT32_MAX;
    uint32_t ClassIndex() const { return classIndex; }

    bool Enabled() const { return enabled; }
    // Enabling or disabling runs OnEnable / OnDisable when the object is active.
    void SetEnabled(bool on);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Starts a routine owned by this component's object: it runs at once up to its first wait,
    // then resumes on later frames. Stops when the object is deactivated or destroyed.
    // On an inactive object it is refused with a warning and an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    // Stops every routine this component started.
    void StopAllRoutines();

    // Calls fn after `seconds` of scaled time (and then every `repeatRate` seconds if > 0).
    // Survives deactivation; cancelled when the component is destroyed or by CancelInvoke.
    void Invoke(std::function<void()> fn, float seconds, float repeatRate = 0);
    void CancelInvoke();
    bool IsInvoking() const;

    // Lifecycle, see the file comment.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Application paused (window minimised, phone backgrounded) or resumed.
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Trigger contacts after a physics step; `other` is the collider of the other object.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    // Whether the component overrides the per-frame hooks (lets the loop skip the rest).
    virtual bool WantsUpdate() const { return true; }

    // Calls the method registered under `name` in the component's type (animation events,
    // SendMessage). Returns false when the type has no such method.
    bool InvokeMethod(const std::string& name);

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject = nullptr;
    const TypeInfo* typeInfo = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool enabledActive = false;  // OnEnable ran and OnDisable has not
    bool started = false;
    bool destroyed = false;
    uint32_t classIndex = NoClassIndex;
    friend class ContentLoader;
    friend class TypeRegistry;
};

// The dense class number of a component class: the first call for a class gives it the next
// number. Main thread only, like the rest of the object graph.
uint32_t ComponentClassIndex(const std::type_info& type);

namespace ComponentCastTable {
inline constexpr int32_t Unknown = INT32_MIN;
inline constexpr int32_t NotA = INT32_MIN + 1;
// Per target class, by class number: the byte offset from the Component to the T inside it,
// NotA, or Unknown until asked. A class's layout is fixed, so one dynamic_cast per pair of
// classes answers every later cast.
template <class T> inline std::vector<int32_t> offsets;

template <class T> int32_t Learn(Component* c) {
    T* t = dynamic_cast<T*>(c);
    const int32_t offset =
        t ? static_cast<int32_t>(reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c)) : NotA;
    const uint32_t k = c->ClassIndex();
    if (k != Component::NoClassIndex) {
        auto& table = offsets<T>;
        // Room for every class the game has at the first growth, so learning a new pair during
        // play (a first lookup in a warm frame) does not allocate.
        if (table.size() <= k) table.resize(std::max<std::size_t>(k + 1, 256), Unknown);
        table[k] = offset;
    }
    return offset;
}
}  // namespace ComponentCastTable

// `c` as a T (a component class, or an interface a component implements), or null: what
// dynamic_cast answers, but looked up by the component's class number, so searches that run
// every frame compare numbers instead of type names.
template <class T> T* ComponentCast(Component* c) {
    static_assert(std::is_polymorphic_v<T> && !std::is_const_v<T>);
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        const uint32_t k = c->ClassIndex();
        const auto& table = ComponentCastTable::offsets<T>;
        int32_t offset = k < table.size() ? table[k] : ComponentCastTable::Unknown;
        if (offset == ComponentCastTable::Unknown) offset = ComponentCastTable::Learn<T>(c);
        return offset == ComponentCastTable::NotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
}
template <class T> const T* ComponentCast(const Component* c) { return ComponentCast<T>(const_cast<Component*>(c)); }

}  // namespace Engine
