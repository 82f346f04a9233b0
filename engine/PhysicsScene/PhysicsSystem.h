#pragma once
// Owns the scene's physics world and drives it from the frame loop: transforms are synced
// before each fixed step, the world steps, moved bodies pull their transforms, and trigger
// enter/exit calls go to the components of both objects.
#include <vector>

#include "engine/Physics/PhysicsWorld.h"

namespace Engine {

class Collider;
struct Subsystem;

class PhysicsSystem {
public:
    // The world of the running engine; null outside Runtime::Start/Stop.
    static PhysicsWorld* World();
    static void Add(Collider* c);
    static void Remove(Collider* c);
    static void SyncAll();
};

// The physics part of a program's start-up: the collider, body and controller components and
// the world of the run.
extern const Subsystem PhysicsSubsystem;

}  // namespace Engine
