/*
 * Owns the scenes, objects and components of the process and drives their lifecycle callbacks.
 * Creation appends to the lists in State, activation changes flow through RefreshHierarchy, Apply
 * and RefreshComponent, and the Run passes walk the component list by index. Destruction has two
 * stages: callbacks, unregistering and unlinking happen at once, while the memory moves to free
 * lists that FreeDestroyed empties. Raw pointers held by a running pass thus stay valid until
 * then, so FreeDestroyed must not run inside a pass.
 */
#include "engine/Scene/World.h"

#include <algorithm>

#include "engine/Routines/RoutineScheduler.h"
#include "engine/Scene/GameObject.h"
#include "engine/Time/Time.h"

namespace Engine {

namespace {
// The objects list owns the objects and each object owns its components; the components list only
// points at them. Destroyed components stay in that list, flagged, until FreeDestroyed, and the
// free lists hold what is waiting to be released.
struct State {
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    int nextSceneId = 1;
    std::vector<std::unique_ptr<GameObject>> objects;  // owns every live object
    std::vector<Component*> components;                // creation order
    std::vector<std::unique_ptr<GameObject>> freeObjects;
    std::vector<std::unique_ptr<Component>> freeComponents;
    std::vector<std::pair<Handle<GameObject>, double>> delayedDestroys;
    std::vector<std::unique_ptr<Scene>> unloadedScenes;
    bool anyDestroyed = false;
    std::vector<std::unique_ptr<Scene>>& freeScenes() { return unloadedScenes; }
};
State& S() {
    static State s;
    return s;
}

void CollectSubtree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.GetTransform().Children()) CollectSubtree(c->GetGameObject(), out);
}

// Declared ahead because MoveToScene uses it before its definition.
void SetSceneRecursive(GameObject& o, Scene* scene);
}  // namespace

Scene& World::ActiveScene() {
    auto& s = S();
    if (!s.active) CreateScene("Untitled");
    return *s.active;
}

Scene& World::PersistentScene() {
    auto& s = S();
    if (!s.persistent) {
        s.persistent = std::make_unique<Scene>();
        // Ids of created scenes start at 1, so 0 stays unique to this scene. It is kept out of the
        // scenes list, which is why UnloadAllScenes leaves its objects alone.
        s.persistent->id = 0;
        s.persistent->name = "DontDestroyOnLoad";
        s.persistent->persistent = true;
    }
    return *s.persistent;
}

Scene& World::CreateScene(const std::string& name) {
    auto& s = S();
    auto scene = std::make_unique<Scene>();
    scene->id = s.nextSceneId++;
    scene->name = name;
    s.active = scene.get();
    s.scenes.push_back(std::move(scene));
    return *s.active;
}

void World::UnloadAllScenes() {
    auto& s = S();
    for (auto& scene : s.scenes) {
        // Copied because DestroyObject erases each root from scene->roots during the loop.
        std::vector<GameObject*> roots = scene->roots;
        for (GameObject* r : roots) DestroyObject(r);
    }
    // Objects freed at frame end still point at their scene: keep the scenes alive until then.
    for (auto& scene : s.scenes) s.freeScenes().push_back(std::move(scene));
    s.scenes.clear();
    s.active = nullptr;
}

const std::vector<Component*>& World::AllComponents() { return S().components; }

void World::AllRoots(std::vector<GameObject*>& out) {
    auto& s = S();
    if (s.persistent) out.insert(out.end(), s.persistent->roots.begin(), s.persistent->roots.end());
    for (auto& scene : s.scenes) out.insert(out.end(), scene->roots.begin(), scene->roots.end());
}

void World::ForEachRoot(const std::function<bool(GameObject&)>& fn) {
    auto& s = S();
    if (s.persistent)
        for (GameObject* r : s.persistent->roots)
            if (fn(*r)) return;
    for (auto& scene : s.scenes)
        for (GameObject* r : scene->roots)
            if (fn(*r)) return;
}

GameObject* World::NewObject(std::string name) {
    auto& s = S();
    s.objects.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    GameObject* o = s.objects.back().get();
    o->scene = &ActiveScene();
    o->scene->roots.push_back(o);
    return o;
}

void World::Register(Component* c) { S().components.push_back(c); }

// Brings one component in line with its own flags and its object's. Awake runs once, the first
// time the object is active, even if the component is disabled; OnEnable and OnDisable run only
// when the wanted state differs from enabledActive.
void World::RefreshComponent(Component& c) {
    if (c.destroyed) return;
    GameObject& go = *c.gameObject;
    if (go.activeInHierarchy && !c.awoken) {
        // Set before the callback, so a nested refresh from inside Awake does not run it again.
        c.awoken = true;
        c.Awake();
        // Awake may have destroyed this component; it must not be enabled afterwards.
        if (c.destroyed) return;
    }
    bool want = c.awoken && c.enabled && go.activeInHierarchy && !go.destroying;
    if (want && !c.enabledActive) {
        c.enabledActive = true;
        c.OnEnable();
    } else if (!want && c.enabledActive) {
        c.enabledActive = false;
        c.OnDisable();
    }
}

namespace {
// Pushes the active state down the tree: an object is active in the hierarchy when its parent is
// and its own flag is set. Callbacks run between the steps and may change the tree, so lists are
// copied and liveness and parentage are checked again before each use.
void Apply(GameObject& o, bool parentActive) {
    if (!o.IsAlive()) return;
    bool now = parentActive && o.ActiveSelf();
    bool was = o.ActiveInHierarchy();
    if (now != was) {
        World::SetActiveInHierarchy(o, now);
        if (!now) RoutineScheduler::StopAllOwnedBy(o);
        std::vector<Component*> comps = o.Components();
        for (Component* c : comps)
            if (c->IsAlive()) World::RefreshComponent(*c);
    }
    if (!o.IsAlive()) return;
    std::vector<Transform*> children = o.GetTransform().Children();
    for (Transform* child : children) {
        GameObject& g = child->GetGameObject();
        // A child that a callback moved elsewhere is skipped here, and the parent's state is read
        // afresh in case a callback changed it.
        if (g.IsAlive() && child->Parent() == &o.GetTransform()) Apply(g, o.ActiveInHierarchy());
    }
}
}  // namespace

void World::SetActiveInHierarchy(GameObject& o, bool on) { o.activeInHierarchy = on; }

void World::SetActiveSelfQuietly(GameObject& o, bool on) { o.activeSelf = on; }

void World::RefreshHierarchy(GameObject& root) {
    Transform* p = root.GetTransform().Parent();
    Apply(root, p ? p->GetGameObject().ActiveInHierarchy() : true);
}

// Destroys an object with its whole subtree in fixed phases: mark, disable, OnDestroy, unregister,
// unlink, queue for freeing. Every OnDisable in the tree comes before the first OnDestroy, so
// those callbacks still find the rest of the tree in memory.
void World::DestroyObject(GameObject* o) {
    if (!o || !o->IsAlive() || o->destroying) return;
    auto& s = S();
    std::vector<GameObject*> tree;
    CollectSubtree(*o, tree);
    // Marked before any callback, so a nested DestroyObject on part of this tree returns at once
    // and RefreshComponent does not enable anything in it again.
    for (GameObject* g : tree) g->destroying = true;
    for (GameObject* g : tree) {
        RoutineScheduler::StopAllOwnedBy(*g);
        for (Component* c : g->Components())
            if (c->enabledActive) {
                c->enabledActive = false;
                c->OnDisable();
            }
    }
    for (GameObject* g : tree)
        for (Component* c : g->Components())
            if (c->awoken && !c->destroyed) {
                c->destroyed = true;
                c->OnDestroy();
            }
    for (GameObject* g : tree) {
        for (auto& c : g->components) {
            c->destroyed = true;
            RoutineScheduler::StopAllStartedBy(*c);
            RoutineScheduler::CancelInvokes(*c);
            c->Unregister();
        }
        g->activeInHierarchy = false;
        g->Unregister();
    }
    // Detach the subtree root; the subtree stays linked inside itself until it is freed.
    Transform& t = o->GetTransform();
    if (t.Parent()) {
        t.DetachFromParent();
    } else if (o->scene) {
        std::erase(o->scene->roots, o);
    }
    for (GameObject* g : tree) {
        auto it = std::find_if(s.objects.begin(), s.objects.end(), [g](auto& p) { return p.get() == g; });
        if (it != s.objects.end()) {
            // Swap with the last entry and pop, which does not keep the order: removing A from [A,
            // B, C] leaves [C, B].
            s.freeObjects.push_back(std::move(*it));
            *it = std::move(s.objects.back());
            s.objects.pop_back();
        }
    }
    s.anyDestroyed = true;
}

void World::DestroyComponent(Component* c) {
    if (!c || !c->IsAlive() || c->destroyed) return;
    auto& s = S();
    if (c->enabledActive) {
        c->enabledActive = false;
        c->OnDisable();
    }
    c->destroyed = true;
    if (c->awoken) c->OnDestroy();
    RoutineScheduler::StopAllStartedBy(*c);
    RoutineScheduler::CancelInvokes(*c);
    c->Unregister();
    auto& list = c->gameObject->components;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // Ownership moves to the free list, because the components list and a running pass may
        // still hold the raw pointer.
        s.freeComponents.push_back(std::move(*it));
        list.erase(it);
    }
    s.anyDestroyed = true;
}

void World::DestroyLater(GameObject* o, double seconds) {
    if (!o || !o->IsAlive()) return;
    S().delayedDestroys.emplace_back(o, Time::TimeSinceStart() + seconds);
}

void World::RunDelayedDestroys() {
    auto& s = S();
    if (s.delayedDestroys.empty()) return;
    // Works on a copy and removes due entries first, because an OnDestroy callback may call
    // DestroyLater and grow the list.
    auto due = s.delayedDestroys;
    // The slack of 1e-6 s absorbs rounding: an entry due at 2.5 already fires at 2.4999995.
    // Entries whose handle is empty are dropped as well.
    std::erase_if(s.delayedDestroys, [](auto& d) { return !d.first || Time::TimeSinceStart() + 1e-6 >= d.second; });
    for (auto& [h, t] : due)
        if (h && Time::TimeSinceStart() + 1e-6 >= t) DestroyObject(h.Get());
}

// Changes only the scene pointers of the subtree; the roots lists stay as they are.
void World::MoveToScene(GameObject& root, Scene* to) { SetSceneRecursive(root, to); }

namespace {
void SetSceneRecursive(GameObject& o, Scene* scene) {
    World::SetScene(o, scene);
    for (Transform* c : o.GetTransform().Children()) SetSceneRecursive(c->GetGameObject(), scene);
}
}  // namespace

void World::SetScene(GameObject& o, Scene* scene) { o.scene = scene; }

void World::RunFixedUpdate() {
    auto& comps = S().components;
    // The count is fixed up front, so components added by a callback wait for the next pass.
    // Indexing is needed because such an addition may reallocate the vector.
    size_t n = comps.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = comps[i];
        if (!c->destroyed && c->enabledActive && c->started) c->FixedUpdate();
    }
}

void World::RunStartAndUpdate() {
    auto& comps = S().components;
    size_t n = comps.size();
    // A separate loop, so each Start due this frame runs before the first Update. A component
    // enabled during the Update loop without having started waits for the next frame.
    for (size_t i = 0; i < n; ++i) {
        Component* c = comps[i];
        if (!c->destroyed && c->enabledActive && !c->started) {
            c->started = true;
            c->Start();
        }
    }
    for (size_t i = 0; i < n; ++i) {
        Component* c = comps[i];
        if (!c->destroyed && c->enabledActive && c->started) c->Update();
    }
}

void World::RunLateUpdate() {
    auto& comps = S().components;
    size_t n = comps.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = comps[i];
        if (!c->destroyed && c->enabledActive && c->started) c->LateUpdate();
    }
}

void World::BroadcastApplicationPause(bool paused) {
    auto& comps = S().components;
    size_t n = comps.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = comps[i];
        // Unlike the update passes this does not ask for started, so a component hears of a pause
        // before its Start.
        if (!c->destroyed && c->enabledActive) c->OnApplicationPause(paused);
    }
}

void World::FreeDestroyed() {
    auto& s = S();
    if (!s.anyDestroyed) return;
    // Must come first: it reads the destroyed flag through pointers whose memory the next lines
    // release. Scenes go last because objects still point at them.
    std::erase_if(s.components, [](Component* c) { return c->destroyed; });
    s.freeComponents.clear();
    s.freeObjects.clear();
    s.freeScenes().clear();
    s.anyDestroyed = false;
}

void World::Reset() {
    auto& s = S();
    UnloadAllScenes();
    if (s.persistent) {
        std::vector<GameObject*> roots = s.persistent->roots;
        for (GameObject* r : roots) DestroyObject(r);
    }
    // Forces the free pass even when no object was destroyed, since unloading empty scenes does
    // not set the flag.
    s.anyDestroyed = true;
    FreeDestroyed();
    // Freed only after its objects, which point at it.
    s.persistent.reset();
    s.delayedDestroys.clear();
    s.nextSceneId = 1;
}

}  // namespace Engine
