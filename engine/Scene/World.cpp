#include "engine/Scene/World.h"

#include <algorithm>

#include "engine/Routines/RoutineScheduler.h"
#include "engine/Scene/GameObject.h"
#include "engine/Time/Time.h"

namespace Engine {

namespace {
struct State {
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    int nextSceneId = 1;
    std::vector<std::unique_ptr<GameObject>> objects;  // owns every live object
    std::vector<Component*> components;                // creation order
    // The components whose type has per-frame hooks (WantsUpdate), in creation order: the
    // frame's passes walk only these, not the level's thousands of colliders and renderers.
    std::vector<Component*> updatable;
    // Some component became enabled and active before its first Start.
    bool startsPending = false;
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

// Lifecycle calls may add, remove, reparent or destroy what is being walked, so the walks that
// run them work on snapshots. Every level of every such walk keeps its snapshot on these stacks
// (above the levels below it) and they keep their capacity: switching objects on and off or
// destroying them during play allocates nothing once the stacks have grown.
struct WalkScratch {
    std::vector<Component*> components;
    std::vector<Transform*> children;
    std::vector<GameObject*> objects;
};
WalkScratch& Scratch() {
    static WalkScratch s;
    return s;
}

void CollectSubtree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.GetTransform().Children()) CollectSubtree(c->GetGameObject(), out);
}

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

void World::Register(Component* c) {
    auto& s = S();
    s.components.push_back(c);
    if (c->WantsUpdate()) s.updatable.push_back(c);
}

void World::RefreshComponent(Component& c) {
    if (c.destroyed) return;
    HierarchyChanged();
    GameObject& go = *c.gameObject;
    if (go.activeInHierarchy && !c.awoken) {
        c.awoken = true;
        c.Awake();
        if (c.destroyed) return;
    }
    bool want = c.awoken && c.enabled && go.activeInHierarchy && !go.destroying;
    if (want && !c.enabledActive) {
        c.enabledActive = true;
        if (!c.started) S().startsPending = true;
        c.OnEnable();
    } else if (!want && c.enabledActive) {
        c.enabledActive = false;
        c.OnDisable();
    }
}

namespace {

void Apply(GameObject& o, bool parentActive) {
    if (!o.IsAlive()) return;
    bool now = parentActive && o.ActiveSelf();
    bool was = o.ActiveInHierarchy();
    auto& scratch = Scratch();
    if (now != was) {
        World::SetActiveInHierarchy(o, now);
        if (!now) RoutineScheduler::StopAllOwnedBy(o);
        const size_t first = scratch.components.size();
        o.GetComponents(scratch.components);
        const size_t end = scratch.components.size();
        // By index: a call below may grow the stack (and move it).
        for (size_t i = first; i < end; ++i)
            if (Component* c = scratch.components[i]; c->IsAlive()) World::RefreshComponent(*c);
        scratch.components.resize(first);
    }
    if (!o.IsAlive()) return;
    const size_t first = scratch.children.size();
    const auto& children = o.GetTransform().Children();
    scratch.children.insert(scratch.children.end(), children.begin(), children.end());
    const size_t end = scratch.children.size();
    for (size_t i = first; i < end; ++i) {
        Transform* child = scratch.children[i];
        GameObject& g = child->GetGameObject();
        if (g.IsAlive() && child->Parent() == &o.GetTransform()) Apply(g, o.ActiveInHierarchy());
    }
    scratch.children.resize(first);
}
}  // namespace

void World::SetActiveInHierarchy(GameObject& o, bool on) {
    HierarchyChanged();
    o.activeInHierarchy = on;
}

void World::SetActiveSelfQuietly(GameObject& o, bool on) { o.activeSelf = on; }

void World::RefreshHierarchy(GameObject& root) {
    Transform* p = root.GetTransform().Parent();
    Apply(root, p ? p->GetGameObject().ActiveInHierarchy() : true);
}

void World::DestroyObject(GameObject* o) {
    if (!o || !o->IsAlive() || o->destroying) return;
    HierarchyChanged();
    auto& s = S();
    // The subtree and each object's components are snapshots on the shared scratch stacks
    // (lifecycle calls may destroy more), so taking objects out in play allocates nothing.
    auto& scratch = Scratch();
    const size_t firstObject = scratch.objects.size();
    CollectSubtree(*o, scratch.objects);
    const size_t endObject = scratch.objects.size();
    auto tree = [&](auto&& visit) {
        for (size_t i = firstObject; i < endObject; ++i) visit(scratch.objects[i]);
    };
    auto components = [&](GameObject* g, auto&& visit) {
        const size_t first = scratch.components.size();
        g->GetComponents(scratch.components);
        const size_t end = scratch.components.size();
        for (size_t i = first; i < end; ++i) visit(scratch.components[i]);
        scratch.components.resize(first);
    };
    tree([](GameObject* g) { g->destroying = true; });
    tree([&](GameObject* g) {
        RoutineScheduler::StopAllOwnedBy(*g);
        components(g, [](Component* c) {
            if (c->enabledActive) {
                c->enabledActive = false;
                c->OnDisable();
            }
        });
    });
    tree([&](GameObject* g) {
        components(g, [](Component* c) {
            if (c->awoken && !c->destroyed) {
                c->destroyed = true;
                c->OnDestroy();
            }
        });
    });
    for (size_t i = firstObject; i < endObject; ++i) {
        GameObject* g = scratch.objects[i];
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
    for (size_t i = firstObject; i < endObject; ++i) {
        GameObject* g = scratch.objects[i];
        auto it = std::find_if(s.objects.begin(), s.objects.end(), [g](auto& p) { return p.get() == g; });
        if (it != s.objects.end()) {
            s.freeObjects.push_back(std::move(*it));
            *it = std::move(s.objects.back());
            s.objects.pop_back();
        }
    }
    scratch.objects.resize(firstObject);
    s.anyDestroyed = true;
}

void World::DestroyComponent(Component* c) {
    if (!c || !c->IsAlive() || c->destroyed) return;
    HierarchyChanged();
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
    auto due = s.delayedDestroys;
    std::erase_if(s.delayedDestroys, [](auto& d) { return !d.first || Time::TimeSinceStart() + 1e-6 >= d.second; });
    for (auto& [h, t] : due)
        if (h && Time::TimeSinceStart() + 1e-6 >= t) DestroyObject(h.Get());
}

void World::MoveToScene(GameObject& root, Scene* to) { SetSceneRecursive(root, to); }

namespace {
void SetSceneRecursive(GameObject& o, Scene* scene) {
    World::SetScene(o, scene);
    for (Transform* c : o.GetTransform().Children()) SetSceneRecursive(c->GetGameObject(), scene);
}
}  // namespace

void World::SetScene(GameObject& o, Scene* scene) { o.scene = scene; }

void World::RunFixedUpdate() {
    auto& comps = S().updatable;
    size_t n = comps.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = comps[i];
        if (!c->destroyed && c->enabledActive && c->started) c->FixedUpdate();
    }
}

void World::RunStartAndUpdate() {
    auto& s = S();
    // The scan runs in creation order, as far as the components there were when it began;
    // whatever is enabled meanwhile behind it (or added) sets the flag again for the next frame.
    if (s.startsPending) {
        s.startsPending = false;
        auto& comps = s.components;
        size_t n = comps.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = comps[i];
            if (!c->destroyed && c->enabledActive && !c->started) {
                c->started = true;
                c->Start();
            }
        }
    }
    auto& comps = s.updatable;
    size_t n = comps.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = comps[i];
        if (!c->destroyed && c->enabledActive && c->started) c->Update();
    }
}

void World::RunLateUpdate() {
    auto& comps = S().updatable;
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
        if (!c->destroyed && c->enabledActive) c->OnApplicationPause(paused);
    }
}

void World::FreeDestroyed() {
    auto& s = S();
    if (!s.anyDestroyed) return;
    HierarchyChanged();
    std::erase_if(s.components, [](Component* c) { return c->destroyed; });
    std::erase_if(s.updatable, [](Component* c) { return c->destroyed; });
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
    s.anyDestroyed = true;
    FreeDestroyed();
    s.persistent.reset();
    s.delayedDestroys.clear();
    s.nextSceneId = 1;
    s.startsPending = false;
}

}  // namespace Engine
