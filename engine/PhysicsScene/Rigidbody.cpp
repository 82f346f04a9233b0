/*
 * Connects a component's settings to a body in the physics world, keyed by the id of the object's
 * collider. Attach copies the fields into a definition and registers it; the velocity, kinematic
 * and force calls look up the world and collider afresh each time, so no pointer is cached here.
 * Without a world or a usable collider nothing is forwarded, and Velocity reads zero.
 */
#include "engine/PhysicsScene/Rigidbody.h"

#include "engine/Content/JsonCodec.h"
#include "engine/PhysicsScene/CharacterController.h"
#include "engine/PhysicsScene/PhysicsSystem.h"

namespace Engine {

void Rigidbody::DescribeFields(FieldList<Rigidbody>& f) {
    f.Field("mass", &Rigidbody::mass)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("drag", &Rigidbody::drag);
}

Collider* Rigidbody::Target() const {
    std::vector<Collider*> cs;
    GetGameObject().GetComponents(cs);
    // The first match in GetComponents order wins. A CharacterController is also a Collider, so it
    // has to be filtered out by type.
    for (Collider* c : cs)
        if (!dynamic_cast<CharacterController*>(c) && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

void Rigidbody::Attach() {
    PhysicsWorld* world = PhysicsSystem::World();
    Collider* c = Target();
    if (!world || !c || c->Id().IsNull()) return;
    RigidBodyDef def;
    // Zero, negative and NaN masses all fail the comparison and become 1; the field itself keeps
    // its value.
    def.mass = mass > 0 ? mass : 1.0f;
    def.isKinematic = isKinematic;
    def.useGravity = useGravity;
    def.drag = drag;
    // The definition is a copy, so writing to mass, drag or useGravity afterwards does not reach
    // the body until Attach runs again.
    world->AddRigidBody(c->Id(), def);
}

void Rigidbody::OnEnable() { Attach(); }

void Rigidbody::OnDisable() {
    PhysicsWorld* world = PhysicsSystem::World();
    if (Collider* c = Target(); world && c) world->RemoveRigidBody(c->Id());
}

Vector3 Rigidbody::Velocity() const {
    PhysicsWorld* world = PhysicsSystem::World();
    Collider* c = Target();
    return world && c ? world->Velocity(c->Id()) : Vector3{};
}

template <class F> static void WithBody(const Rigidbody& /*rb*/, Collider* c, F f) {
    if (PhysicsWorld* world = PhysicsSystem::World(); world && c) f(*world, c->Id());
}

void Rigidbody::SetVelocity(Vector3 v) { WithBody(*this, Target(), [&](PhysicsWorld& w, ColliderId id) { w.SetVelocity(id, v); }); }
void Rigidbody::SetKinematic(bool on) {
    // Stored even when there is no body yet, so that a later Attach builds it with the same
    // setting.
    isKinematic = on;
    WithBody(*this, Target(), [&](PhysicsWorld& w, ColliderId id) { w.SetKinematic(id, on); });
}
void Rigidbody::AddForce(Vector3 force) {
    WithBody(*this, Target(), [&](PhysicsWorld& w, ColliderId id) { w.AddForce(id, force); });
}
void Rigidbody::AddImpulse(Vector3 impulse) {
    WithBody(*this, Target(), [&](PhysicsWorld& w, ColliderId id) { w.AddImpulse(id, impulse); });
}
void Rigidbody::AddImpulseAtPosition(Vector3 impulse, Vector3 point) {
    WithBody(*this, Target(), [&](PhysicsWorld& w, ColliderId id) { w.AddImpulseAtPosition(id, impulse, point); });
}

}  // namespace Engine
