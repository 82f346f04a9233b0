#pragma once
// Scene objects: a name, a tag, a layer, an active flag, a Transform and components.
// Objects are owned by the world; game code holds them by pointer for the current call
// and by Handle<GameObject> across frames. Destroy() takes one out at once.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Object.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/Transform.h"

namespace Engine {

struct Scene;
struct TypeInfo;

class GameObject final : public Object {
public:
    // Creates an active root object in the active scene.
    static GameObject* Create(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string t) { tag = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag == t; }
    int Layer() const { return layer; }
    // Layers are 0..31.
    void SetLayer(int l);

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }

    bool ActiveSelf() const { return activeSelf; }
    // Active itself and all its ancestors.
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    // Runs OnEnable/OnDisable (and first Awake) below this object as its hierarchy state changes.
    void SetActive(bool on);

    // Adds a component; Awake/OnEnable run at once if the object is active in the hierarchy.
    template <class T, class... A> T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Adds a registered component by type; null for an unknown type.
    Component* AddComponent(const TypeInfo& type);

    template <class T> T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed) return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed) out.push_back(t);
    }
    // Depth-first, itself first. Inactive objects are skipped unless includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform.Children())
            if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return;
        GetComponents(out);
        for (Transform* child : transform.Children())
            child->GetGameObject().GetComponentsInChildren(out, includeInactive);
    }
    // Itself first, then each ancestor.
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->Parent())
            if (T* c = t->GetGameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    // Components in the order they were added (destroyed ones are already gone).
    std::vector<Component*> Components() const;

    // Calls the named method on every component of this object that has it; false if none did.
    bool SendMessage(const std::string& method);

    Scene* GetScene() const { return scene; }

    // First active object with the tag, or null.
    static GameObject* FindWithTag(std::string_view tag);
    // Every active object with the tag, in hierarchy order, in place of what `out` held (a caller
    // that searches every frame keeps one vector and allocates nothing once it is warm).
    static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);
    // First active object with the name, or null.
    static GameObject* Find(std::string_view name);

    // Called by Transform and the world only.
    void OnParentChanging(Transform* newParent);
    void OnHierarchyActivationMaybeChanged(bool wasActive);

private:
    friend class World;
    friend class Component;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroying = false;
    Transform transform{*this};
    Scene* scene = nullptr;
    std::vector<std::unique_ptr<Component>> components;
};

// Takes an object (and its children) or a component out at once: OnDisable and OnDestroy run,
// handles turn empty, searches skip it; memory is freed at the end of the frame. Safe on null
// and on something already destroyed.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroys after `seconds` of scaled time.
void Destroy(GameObject* object, float seconds);
// Keeps a root object (and its children) alive across single-mode scene loads.
void DontDestroyOnLoad(GameObject* object);

template <class T> T* Component::GetComponent() const { return gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject->GetComponentInParent<T>(); }
inline Transform& Component::GetTransform() const { return gameObject->GetTransform(); }

}  // namespace Engine
