/*
 * Runs the physics world inside the frame loop and delivers its contacts to components. The step
 * hook syncs transforms, steps the world, pulls body poses back and copies the events; the hook
 * after it dispatches them, and a further sync follows Update. One static State holds the world,
 * the registered colliders and the reused buffers. Install must run before the hooks do, because
 * they use the world without a null check.
 */
#include "engine/PhysicsScene/PhysicsSystem.h"

#include <algorithm>
#include <memory>

#include "engine/Content/TypeRegistry.h"
#include "engine/Core/FrameHooks.h"
#include "engine/Core/Runtime.h"
#include "engine/PhysicsScene/CharacterController.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/PhysicsScene/Rigidbody.h"

namespace Engine {

namespace {
struct State {
    std::unique_ptr<PhysicsWorld> world;
    // Includes disabled components, since a collider leaves the list on destruction, not on
    // disable; SyncPose skips them.
    std::vector<Collider*> colliders;
    std::vector<ContactEvent> events;  // copied: dispatch may destroy colliders and step nothing
    std::vector<Component*> dispatchBuffer;
};
State& S() {
    static State s;
    return s;
}

// Correct only because Collider::OnEnable stores its own Collider pointer as user data; a pointer
// of another type must not be read back this way.
Collider* FromUser(void* p) { return static_cast<Collider*>(p); }

void Dispatch(bool enter, Collider& self, Collider& other) {
    Handle<Collider> guard(&other);
    // A reused snapshot: handlers may add or destroy components, and contacts come every step.
    std::vector<Component*>& comps = S().dispatchBuffer;
    comps.clear();
    self.GetGameObject().GetComponents(comps);
    for (Component* c : comps) {
        // Tested before each call, because the previous handler may have destroyed a component or
        // the other collider, or deactivated this object. Any of these ends delivery to the
        // remaining components too.
        if (!c->IsAlive() || !guard || !self.GetGameObject().ActiveInHierarchy()) return;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

void Step(float dt) {
    auto& s = S();
    PhysicsSystem::SyncAll();
    s.world->Step(dt);
    // Character capsules are not covered here: they cannot have a body, and their own Move writes
    // the transform.
    for (Collider* c : s.colliders)
        if (!c->Id().IsNull() && s.world->HasRigidBody(c->Id())) c->PullPose();
    auto ev = s.world->Events();
    // Replaces whatever is still buffered, so DispatchEvents has to run between two steps.
    s.events.assign(ev.begin(), ev.end());
}

void DispatchEvents(float) {
    auto& s = S();
    for (const ContactEvent& e : s.events) {
        // A handler called for an earlier event may have destroyed either collider, which would
        // leave its user data dangling, so the ids are checked before the pointers are used.
        if (!s.world->IsValid(e.colliderA) || !s.world->IsValid(e.colliderB)) continue;
        Collider* a = FromUser(e.userDataA);
        Collider* b = FromUser(e.userDataB);
        Handle<Collider> ha(a), hb(b);
        bool enter = e.kind == ContactEventKind::Enter;
        Dispatch(enter, *a, *b);
        // The second object is told only if both colliders survived the first object's handlers.
        if (ha && hb) Dispatch(enter, *b, *a);
    }
    s.events.clear();
}

void Install(const RuntimeOptions&) {
    TypeRegistry::RegisterComponent<BoxCollider>("BoxCollider");
    TypeRegistry::RegisterComponent<SphereCollider>("SphereCollider");
    TypeRegistry::RegisterComponent<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::RegisterComponent<CharacterController>("CharacterController");
    TypeRegistry::RegisterComponent<Rigidbody>("Rigidbody");
    auto& s = S();
    s.world = std::make_unique<PhysicsWorld>();
    PhysicsWorld::SetCurrent(s.world.get());
    // Called from inside PhysicsWorld::Move, so while handlers run the controller's transform
    // still holds the position from before the move.
    s.world->SetControllerHitCallback([](const ControllerHit& h) {
        auto* controller = ComponentCast<CharacterController>(FromUser(h.controllerUserData));
        Collider* other = FromUser(h.colliderUserData);
        if (!controller || !other) return;
        ControllerColliderHit hit{other, h.point, h.normal, h.moveDirection, h.moveLength};
        controller->onControllerColliderHit.Raise(hit);
    });
    FrameHooks::Add(FramePhase::PhysicsStep, Step);
    FrameHooks::Add(FramePhase::AfterPhysicsStep, DispatchEvents);
    FrameHooks::Add(FramePhase::AfterUpdate, [](float) { PhysicsSystem::SyncAll(); });
}

void Uninstall() {
    auto& s = S();
    PhysicsWorld::SetCurrent(nullptr);
    // From here World() returns null, so components destroyed later skip their world calls.
    s.world.reset();
    s.colliders.clear();
    s.events.clear();
}
}  // namespace

const Subsystem PhysicsSubsystem{"Physics", &Install, &Uninstall};

PhysicsWorld* PhysicsSystem::World() { return S().world.get(); }

void PhysicsSystem::Add(Collider* c) { S().colliders.push_back(c); }

void PhysicsSystem::Remove(Collider* c) { std::erase(S().colliders, c); }

void PhysicsSystem::SyncAll() {
    for (Collider* c : S().colliders) c->SyncPose();
}

}  // namespace Engine
