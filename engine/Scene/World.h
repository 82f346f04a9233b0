#pragma once
// The live object graph: scenes, objects, components, and the lifecycle passes the frame loop
// runs over them. One world per process; Reset() returns it to empty between tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene/Scene.h"

namespace Engine {

class Component;
class GameObject;

class World {
public:
    // The scene new objects go to; created on first use ("Untitled").
    static Scene& ActiveScene();
    static Scene& PersistentScene();
    // Creates an empty scene and makes it active (scene loads use this).
    static Scene& CreateScene(const std::string& name);
    // Destroys every object of every non-persistent scene and forgets those scenes.
    static void UnloadAllScenes();

    // Live components in creation order (destroyed ones are skipped by the passes).
    static const std::vector<Component*>& AllComponents();
    // Every live root object of every scene, persistent first.
    static void AllRoots(std::vector<GameObject*>& out);
    // Calls fn on every root, persistent first, until it returns true; allocates nothing. fn must
    // not create or destroy roots.
    static void ForEachRoot(const std::function<bool(GameObject&)>& fn);

    // Frame passes.
    static void RunFixedUpdate();
    static void RunStartAndUpdate();
    static void RunLateUpdate();
    // OnApplicationPause on every enabled and active component.
    static void BroadcastApplicationPause(bool paused);
    // Fires delayed destroys that fell due.
    static void RunDelayedDestroys();
    // Frees the memory of everything destroyed during the frame.
    static void FreeDestroyed();

    // Destroys everything, scenes included (engine reset).
    static void Reset();

    // Internal to the scene layer.
    static GameObject* NewObject(std::string name);
    static void Register(Component* c);
    static void RefreshHierarchy(GameObject& root);
    static void DestroyObject(GameObject* o);
    static void DestroyComponent(Component* c);
    static void DestroyLater(GameObject* o, double seconds);
    static void MoveToScene(GameObject& root, Scene* to);
    static void RefreshComponent(Component& c);
    static void SetActiveInHierarchy(GameObject& o, bool on);
    // Sets the own active flag without running the lifecycle; follow with RefreshHierarchy.
    static void SetActiveSelfQuietly(GameObject& o, bool on);
    static void SetScene(GameObject& o, Scene* scene);
};

}  // namespace Engine
