/*
 * Implements scene objects: attaching components, sending them messages, searching the active
 * hierarchy and moving objects between scene root lists. Activation, lifecycle and destruction are
 * handed to World, which is told after the object's own state has changed. The searches share one
 * depth-first walk that starts at the roots.
 */
#include "engine/Scene/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/Content/TypeRegistry.h"
#include "engine/Core/Log.h"
#include "engine/Routines/RoutineScheduler.h"
#include "engine/Scene/World.h"

namespace Engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return World::NewObject(std::move(name)); }

void GameObject::SetLayer(int l) {
    assert(l >= 0 && l < 32);
    // Where asserts are compiled out, the clamp still keeps the layer in range: 40 becomes 31.
    layer = std::clamp(l, 0, 31);
}

void GameObject::SetActive(bool on) {
    if (activeSelf == on || !IsAlive()) return;
    activeSelf = on;
    World::RefreshHierarchy(*this);
}

// Takes ownership of the component. Its object and type must be set and it must be in the list
// before World refreshes it, because hooks run from there may already use them. A type set by
// AddComponent(const TypeInfo&) is kept.
void GameObject::Attach(std::unique_ptr<Component> c) {
    assert(IsAlive() && "AddComponent on a destroyed object");
    Component* raw = c.get();
    raw->gameObject = this;
    if (!raw->typeInfo) raw->typeInfo = TypeRegistry::FindByType(typeid(*raw));
    components.push_back(std::move(c));
    World::Register(raw);
    World::RefreshComponent(*raw);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    auto c = type.create();
    c->typeInfo = &type;
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

std::vector<Component*> GameObject::Components() const {
    std::vector<Component*> out;
    // Destroyed components can still sit in the list, so they are filtered out here.
    for (auto& c : components)
        if (!c->destroyed) out.push_back(c.get());
    return out;
}

bool GameObject::SendMessage(const std::string& method) {
    bool any = false;
    // Index loop: a handler may add components.
    for (size_t i = 0; i < components.size(); ++i) {
        // The pointer stays good if a handler adds components: the vector may reallocate, but the
        // components themselves do not move.
        Component* c = components[i].get();
        if (!c->destroyed && c->InvokeMethod(method)) any = true;
    }
    return any;
}

namespace {
// Visits parents before children and returns true as soon as `visit` does, which ends the walk. An
// inactive object cuts off its whole subtree.
template <class Visit>
bool VisitActive(GameObject& o, Visit& visit) {
    if (!o.ActiveInHierarchy()) return false;
    if (visit(o)) return true;
    for (Transform* c : o.GetTransform().Children())
        if (VisitActive(c->GetGameObject(), visit)) return true;
    return false;
}
// Walks the live roots in place: searches run every frame in game code and must not allocate.
template <class Visit>
void VisitAllActive(Visit visit) {
    World::ForEachRoot([&](GameObject& r) { return VisitActive(r, visit); });
}
}  // namespace

GameObject* GameObject::FindWithTag(std::string_view t) {
    GameObject* found = nullptr;
    VisitAllActive([&](GameObject& o) { return o.CompareTag(t) ? (found = &o, true) : false; });
    return found;
}

void GameObject::FindGameObjectsWithTag(std::string_view t, std::vector<GameObject*>& out) {
    out.clear();
    VisitAllActive([&](GameObject& o) {
        if (o.CompareTag(t)) out.push_back(&o);
        // Returning false keeps the walk going, so all matches are collected.
        return false;
    });
}

GameObject* GameObject::Find(std::string_view n) {
    GameObject* found = nullptr;
    VisitAllActive([&](GameObject& o) { return o.Name() == n ? (found = &o, true) : false; });
    return found;
}

// Must run while the transform still reports its old parent, since that tells whether the object
// is in its scene's root list. An object losing its parent stays in its scene, or joins the active
// one if it has none, and goes to the end of the roots.
void GameObject::OnParentChanging(Transform* newParent) {
    if (!transform.Parent() && scene) std::erase(scene->roots, this);
    if (newParent) {
        World::MoveToScene(*this, newParent->GetGameObject().scene);
    } else {
        if (!scene) scene = &World::ActiveScene();
        scene->roots.push_back(this);
    }
}

void GameObject::OnHierarchyActivationMaybeChanged(bool) { World::RefreshHierarchy(*this); }

void Destroy(GameObject* object) { World::DestroyObject(object); }
void Destroy(Component* component) { World::DestroyComponent(component); }
void Destroy(GameObject* object, float seconds) { World::DestroyLater(object, seconds); }

void DontDestroyOnLoad(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    if (object->GetTransform().Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: ", object->Name(), " keeps its root alive");
        // From here on the whole tree is kept, not just the object passed in.
        object = &object->GetTransform().Root().GetGameObject();
    }
    // Already persistent, so a repeated call does not list the object twice.
    if (object->GetScene() && object->GetScene()->persistent) return;
    std::erase(object->GetScene()->roots, object);
    World::MoveToScene(*object, &World::PersistentScene());
    World::PersistentScene().roots.push_back(object);
}

}  // namespace Engine
