#pragma once
// Collider components: a box, sphere or capsule on a scene object, kept in step with the
// object's world transform. Disabling the component or deactivating the object takes the
// collider out of every query and ends its trigger contacts (without exit calls).
#include "engine/Physics/PhysicsTypes.h"
#include "engine/Scene/GameObject.h"

namespace Engine {

class Rigidbody;

class Collider : public Component {
public:
    Vector3 center{};
    bool isTrigger = false;

    // The physics world's id while the component is enabled and active; null otherwise.
    ColliderId Id() const { return id; }
    // Changes the trigger flag at run time.
    void SetIsTrigger(bool on);
    // Re-reads size and centre after code changed them.
    void ApplyShape();
    // World bounds of the collider (empty at the origin while disabled).
    Aabb Bounds() const;
    // The rigid body on this object, if any.
    Rigidbody* AttachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // Pushes the transform's pose into the world if it moved since the last sync.
    void SyncPose();
    // Called when the body or capsule moved the collider: the transform follows.
    void PullPose();

protected:
    virtual ColliderShape Shape() const = 0;
    friend class PhysicsSystem;
    ColliderId id;
    uint32_t syncedVersion = 0;
};

class BoxCollider : public Collider {
public:
    Vector3 size = Vector3::One();
    static void DescribeFields(FieldList<BoxCollider>& f);

protected:
    ColliderShape Shape() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    static void DescribeFields(FieldList<SphereCollider>& f);

protected:
    ColliderShape Shape() const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = X, 1 = Y, 2 = Z
    static void DescribeFields(FieldList<CapsuleCollider>& f);

protected:
    ColliderShape Shape() const override;
};

}  // namespace Engine
