/*
 * Ties a component's lifetime and transform to one collider in the physics world. The first enable
 * creates that collider and registers the component for syncing; disabling only switches it off,
 * and destruction removes both. Poses go out through SyncPose and come back through PullPose, with
 * syncedVersion marking the transform state both sides last agreed on. The box, sphere and capsule
 * kinds add their fields and a shape description.
 */
#include "engine/PhysicsScene/Collider.h"

#include "engine/Content/JsonCodec.h"
#include "engine/PhysicsScene/PhysicsSystem.h"
#include "engine/PhysicsScene/Rigidbody.h"

namespace Engine {

void Collider::OnEnable() {
    PhysicsWorld* world = PhysicsSystem::World();
    if (!world) return;
    Transform& t = GetTransform();
    if (id.IsNull() || !world->IsValid(id)) {
        ColliderDef def;
        def.shape = Shape();
        def.isTrigger = isTrigger;
        def.layer = GetGameObject().Layer();
        def.position = t.Position();
        def.rotation = t.Rotation();
        def.scale = t.LossyScale();
        // This back pointer is how query hits, trigger events and controller hits find the
        // component again.
        def.userData = this;
        id = world->CreateCollider(def);
        syncedVersion = t.WorldVersion();
        PhysicsSystem::Add(this);
    } else {
        world->SetEnabled(id, true);
        // SyncPose skips disabled components, so moves made meanwhile are still pending. With the
        // version at 0, any non-zero transform version counts as a change and the pose is sent.
        syncedVersion = 0;
        SyncPose();
    }
    if (auto* body = GetComponent<Rigidbody>(); body && body->IsActiveAndEnabled()) body->Attach();
}

void Collider::OnDisable() {
    // The id and the registration are kept so that the next enable reuses the collider; a non-null
    // id therefore does not mean enabled.
    if (PhysicsWorld* world = PhysicsSystem::World()) world->SetEnabled(id, false);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* world = PhysicsSystem::World()) world->DestroyCollider(id);
    PhysicsSystem::Remove(this);
    id = {};
}

void Collider::SetIsTrigger(bool on) {
    isTrigger = on;
    if (PhysicsWorld* world = PhysicsSystem::World()) world->SetTrigger(id, on);
}

void Collider::ApplyShape() {
    if (PhysicsWorld* world = PhysicsSystem::World()) world->SetShape(id, Shape());
}

Aabb Collider::Bounds() const {
    PhysicsWorld* world = PhysicsSystem::World();
    return world ? world->Bounds(id) : Aabb{};
}

Rigidbody* Collider::AttachedRigidbody() const { return GetComponent<Rigidbody>(); }

void Collider::SyncPose() {
    PhysicsWorld* world = PhysicsSystem::World();
    if (!world || id.IsNull() || !IsActiveAndEnabled()) return;
    Transform& t = GetTransform();
    if (t.WorldVersion() != syncedVersion) {
        world->SetPose(id, t.Position(), t.Rotation(), t.LossyScale());
        syncedVersion = t.WorldVersion();
    }
    // Compared apart from the pose version, so a layer change is picked up even when the object
    // has not moved.
    int layer = GetGameObject().Layer();
    if (world->Layer(id) != layer) world->SetLayer(id, layer);
}

void Collider::PullPose() {
    PhysicsWorld* world = PhysicsSystem::World();
    if (!world || id.IsNull()) return;
    GetTransform().SetPositionAndRotation(world->Position(id), world->Rotation(id));
    // Without this the next SyncPose would send the same pose back through SetPose, and a pose
    // change wakes a sleeping body.
    syncedVersion = GetTransform().WorldVersion();
}

void BoxCollider::DescribeFields(FieldList<BoxCollider>& f) {
    f.Field("center", &BoxCollider::center).Field("isTrigger", &BoxCollider::isTrigger).Field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.boxSize = size;
    return s;
}

void SphereCollider::DescribeFields(FieldList<SphereCollider>& f) {
    f.Field("center", &SphereCollider::center)
        .Field("isTrigger", &SphereCollider::isTrigger)
        .Field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

void CapsuleCollider::DescribeFields(FieldList<CapsuleCollider>& f) {
    f.Field("center", &CapsuleCollider::center)
        .Field("isTrigger", &CapsuleCollider::isTrigger)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

}  // namespace Engine
