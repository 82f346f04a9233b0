#pragma once
// Owns the scene's physics world and drives it from the frame loop: transforms are synced
// before each fixed step, the world steps, moved bodies pull their transforms, and trigger
// enter/exit calls go to the components of both objects.
#include <vector>

#include "engine/Physics/PhysicsWorld.h"

namespace Engine {

class Collider;

class PhysicsSystem {
public:
    // The world of the running engine; null outside Runtime::Start/Stop.
    static PhysicsWorld* World();
    static void Add(Collider* c);
    static void Remove(Collider* c);
    static void SyncAll();
};

}  // namespace Engine
