/*
 * Caches a world matrix and world rotation per transform and rebuilds them on demand. Local
 * setters store a value and call MarkDirty, which flags the subtree; the next world read climbs to
 * the nearest clean ancestor and fills the caches on the way back down. A clean transform
 * therefore has clean ancestors, and a dirty one has dirty descendants. World setters convert into
 * the parent's space and then go through the local setters.
 */
#include "engine/Scene/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/Scene/GameObject.h"

namespace Engine {

void Transform::MarkDirty() {
    // Already-dirty subtrees are skipped: their descendants were marked when they turned dirty.
    if (dirty) {
        ++worldVersion;
        return;
    }
    dirty = true;
    ++worldVersion;
    for (Transform* c : children) c->MarkDirty();
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (dirty) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
        if (parent) {
            world = parent->LocalToWorldMatrix() * local;
            // Kept beside the matrix because scale is mixed into the matrix axes; normalizing
            // stops drift from repeated products.
            worldRotation = (parent->Rotation() * localRotation).Normalized();
        } else {
            world = local;
            worldRotation = localRotation;
        }
        dirty = false;
    }
    return world;
}

Vector3 Transform::Position() const {
    const Matrix4x4& m = LocalToWorldMatrix();
    return {m.m[12], m.m[13], m.m[14]};
}

Quaternion Transform::Rotation() const {
    // Called for its side effect: it refreshes worldRotation when dirty.
    LocalToWorldMatrix();
    return worldRotation;
}

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale;
    for (Transform* p = parent; p; p = p->parent) s = Vector3::Scale(s, p->localScale);
    return s;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
    localRotation = q.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale = s;
    MarkDirty();
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(parent ? parent->Rotation().Inverse() * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // Inverse TRS without a general 4x4 inverse: un-translate, un-rotate, un-scale.
    Vector3 local = Rotation().Inverse() * (p - Position());
    Vector3 s = LossyScale();
    // A zero scale axis gives 0 instead of a division by zero. With position (10,0,0), no rotation
    // and scale 2, world point (14,0,0) gives local x = 4 / 2 = 2.
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

void Transform::Translate(Vector3 delta, bool local) {
    SetPosition(Position() + (local ? Rotation() * delta : delta));
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    Vector3 d = worldPoint - Position();
    // Closer than 1e-6 units there is no usable direction, so the rotation stays.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::DetachFromParent() {
    if (!parent) return;
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent = nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    // IsChildOf counts the transform itself, so parenting to itself is refused too. The return
    // does the refusing in builds where assert is compiled out.
    if (newParent && newParent->IsChildOf(*this)) {
        assert(!"SetParent would create a cycle");
        return;
    }
    // The world pose has to be read before the parent link changes, since these getters go through
    // it.
    Vector3 p = Position();
    Quaternion r = Rotation();
    Vector3 s = LossyScale();
    bool wasActive = owner->ActiveInHierarchy();
    owner->OnParentChanging(newParent);
    DetachFromParent();
    parent = newParent;
    if (parent) parent->children.push_back(this);
    if (worldPositionStays) {
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        // World scale 6 under a parent of scale 2 becomes local 3; a zero parent axis keeps the
        // world value.
        localScale = {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z};
        MarkDirty();
        SetRotation(r);
        SetPosition(p);
    } else {
        MarkDirty();
    }
    owner->OnHierarchyActivationMaybeChanged(wasActive);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return *t;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with the name wins; a later sibling of the same name is not tried if the
        // rest of the path fails.
        for (Transform* c : cur->children)
            if (c->owner->Name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        // "a/b" leaves "b", then an empty view that ends the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

}  // namespace Engine
