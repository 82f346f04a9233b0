#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
// Every GameObject has exactly one Transform, owned by the object. World values are cached
// and recomputed lazily after a local change anywhere above.
#include <string_view>
#include <vector>

#include "engine/Math/Math.h"

namespace Engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *owner; }

    Vector3 LocalPosition() const { return localPosition; }
    Quaternion LocalRotation() const { return localRotation; }
    Vector3 LocalScale() const { return localScale; }
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);

    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    // World scale as the product of the local scales (exact without rotated non-uniform scale).
    Vector3 LossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    const Matrix4x4& LocalToWorldMatrix() const;
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const;

    // Moves by `delta` in world space (or local axes when `local`).
    void Translate(Vector3 delta, bool local = false);
    // Turns forward towards a world point, keeping `up` as close as possible.
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::Up());

    Transform* Parent() const { return parent; }
    // Re-parents under `newParent` (null: a root). With worldPositionStays the world pose is kept.
    // The object moves to the new parent's scene. Refuses cycles.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform& Root();
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int i) const { return children.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& Children() const { return children; }
    // Direct child by name, or a path "a/b/c" of names; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;

    // Advances whenever the world pose changes; cheap "did I move" check for colliders.
    uint32_t WorldVersion() const { return worldVersion; }

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    void DetachFromParent();

    GameObject* owner;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vector3 localPosition{};
    Quaternion localRotation{};
    Vector3 localScale = Vector3::One();
    mutable Matrix4x4 world;
    mutable Quaternion worldRotation{};
    mutable bool dirty = true;
    uint32_t worldVersion = 1;
};

}  // namespace Engine
