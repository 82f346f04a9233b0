/*
 * Puts a character capsule of the physics world under a component's control. Enabling runs the
 * base collider first, which creates or re-enables the capsule, and then sends the movement
 * settings. Each move pushes the transform in, lets the world slide the capsule, and copies the
 * resulting position back.
 */
#include "engine/PhysicsScene/CharacterController.h"

#include "engine/Content/JsonCodec.h"
#include "engine/PhysicsScene/PhysicsSystem.h"
#include "engine/Time/Time.h"

namespace Engine {

void CharacterController::DescribeFields(FieldList<CharacterController>& f) {
    f.Field("center", &CharacterController::center)
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth);
}

ColliderShape CharacterController::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::CharacterCapsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    return s;
}

void CharacterController::OnEnable() {
    Collider::OnEnable();
    if (PhysicsWorld* world = PhysicsSystem::World()) {
        CharacterSettings cs;
        cs.skinWidth = skinWidth;
        cs.stepOffset = stepOffset;
        cs.slopeLimit = slopeLimit;
        // Needs the id that Collider::OnEnable has just set. The three settings are sent only
        // here, so changing them on an enabled component has no effect until the next enable.
        world->SetCharacterSettings(id, cs);
    }
}

CollisionFlags CharacterController::Move(Vector3 displacement) {
    PhysicsWorld* world = PhysicsSystem::World();
    if (!world || id.IsNull() || !IsActiveAndEnabled()) return CollisionFlags::None;
    SyncPose();  // code may have teleported the object since the last move
    CollisionFlags flags = world->Move(id, displacement, Time::DeltaTime());
    GetTransform().SetPosition(world->Position(id));
    // Recorded after our own write, so the next SyncPose does not take it for an outside move and
    // teleport the capsule.
    syncedVersion = GetTransform().WorldVersion();
    return flags;
}

bool CharacterController::IsGrounded() const {
    PhysicsWorld* world = PhysicsSystem::World();
    return world && world->IsGrounded(id);
}

Vector3 CharacterController::Velocity() const {
    PhysicsWorld* world = PhysicsSystem::World();
    return world ? world->CharacterVelocity(id) : Vector3{};
}

void CharacterController::SetHeight(float h) {
    height = h;
    ApplyShape();
}

}  // namespace Engine
