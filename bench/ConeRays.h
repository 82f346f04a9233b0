#pragma once
// The rays a frame's vision cones cast, captured in the order the cones cast them, and a bare
// Bullet collision world mirroring the engine scene's solid colliders to cast them through
// btCollisionWorld::rayTest: the yardstick the frame benchmarks measure a frame against.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/PhysicsScene/CharacterController.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/World.h"
#include "game/FieldOfView.h"

namespace ConeRays {

using Engine::Vector3;

struct ConeRay {
    Vector3 origin, direction;
    float length = 0;
    int mask = 0;
};

// Every ray one cone casts to draw itself in its current pose: the stepCount + 1 sight rays and
// the binary-search rays of each edge, in the order DrawFieldOfView casts them.
inline void CaptureConeRays(const FieldOfView& cone, std::vector<ConeRay>& out) {
    const Vector3 origin = cone.GetTransform().Position();
    auto record = [&](float angle) {
        out.push_back({origin, cone.DirFromAngle(angle, true), cone.viewRadius, cone.obstacleMask});
        return cone.ViewCast(angle);
    };
    const int steps = cone.StepCount();
    const float stepAngle = cone.viewAngle / static_cast<float>(steps);
    const float yaw = cone.GetTransform().EulerAngles().y;
    FieldOfView::ViewCastInfo previous;
    for (int i = 0; i <= steps; ++i) {
        const float angle = yaw - cone.viewAngle / 2 + stepAngle * static_cast<float>(i);
        const FieldOfView::ViewCastInfo cast = record(angle);
        const bool far = std::fabs(previous.dst - cast.dst) > cone.edgeDstThreshold;
        if (i > 0 && (previous.hit != cast.hit || (previous.hit && cast.hit && far))) {
            float minAngle = previous.angle, maxAngle = cast.angle;
            for (int k = 0; k < cone.edgeResolveIterations; ++k) {
                const float mid = (minAngle + maxAngle) / 2;
                const FieldOfView::ViewCastInfo c = record(mid);
                const bool exceeded = std::fabs(previous.dst - c.dst) > cone.edgeDstThreshold;
                if (c.hit == previous.hit && !exceeded) minAngle = mid;
                else maxAngle = mid;
            }
        }
        previous = cast;
    }
}

// The engine scene's solid colliders mirrored into a bare Bullet collision world, each object in
// the collision group of its layer, so a ray's layer mask filters the same things.
class BulletMirror {
public:
    BulletMirror() {
        for (Engine::Component* c : Engine::World::AllComponents()) {
            auto* collider = dynamic_cast<Engine::Collider*>(c);
            if (!collider || !collider->IsActiveAndEnabled() || collider->isTrigger) continue;
            Add(*collider);
        }
    }
    ~BulletMirror() {
        for (btCollisionObject* o : objects) {
            world.removeCollisionObject(o);
            delete o;
        }
        for (btCollisionShape* s : shapes) delete s;
    }
    BulletMirror(const BulletMirror&) = delete;
    BulletMirror& operator=(const BulletMirror&) = delete;

    size_t Size() const { return objects.size(); }

    bool Cast(const ConeRay& r, float& distance) {
        const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        const Vector3 e = r.origin + r.direction * r.length;
        const btVector3 to(e.x, e.y, e.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_collisionFilterGroup = -1;
        cb.m_collisionFilterMask = r.mask;
        world.rayTest(from, to, cb);
        if (!cb.hasHit()) return false;
        distance = cb.m_closestHitFraction * r.length;
        return true;
    }

private:
    void Add(const Engine::Collider& collider) {
        const Engine::Transform& t = collider.GetTransform();
        const Vector3 scale = t.LossyScale();
        const float maxScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        btCollisionShape* shape = nullptr;
        if (auto* box = dynamic_cast<const Engine::BoxCollider*>(&collider)) {
            const Vector3 half = Vector3::Scale(box->size, scale) * 0.5f;
            auto* s = new btBoxShape(btVector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
            s->setMargin(0);  // the exact box, as the engine tests it
            shape = s;
        } else if (auto* sphere = dynamic_cast<const Engine::SphereCollider*>(&collider)) {
            shape = new btSphereShape(sphere->radius * maxScale);
        } else if (auto* cc = dynamic_cast<const Engine::CharacterController*>(&collider)) {
            shape = new btCapsuleShape(cc->radius * maxScale, std::max(0.0f, cc->height - 2 * cc->radius) * maxScale);
        } else if (auto* capsule = dynamic_cast<const Engine::CapsuleCollider*>(&collider)) {
            const float r = capsule->radius * maxScale;
            const float h = std::max(0.0f, capsule->height * maxScale - 2 * r);
            shape = capsule->direction == 0   ? static_cast<btCollisionShape*>(new btCapsuleShapeX(r, h))
                    : capsule->direction == 2 ? static_cast<btCollisionShape*>(new btCapsuleShapeZ(r, h))
                                              : new btCapsuleShape(r, h);
        }
        if (!shape) return;
        const Engine::Quaternion q = t.Rotation();
        const Vector3 p = t.TransformPoint(collider.center);
        auto* o = new btCollisionObject();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
        world.addCollisionObject(o, 1 << collider.GetGameObject().Layer(), -1);
        objects.push_back(o);
        shapes.push_back(shape);
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::vector<btCollisionObject*> objects;
    std::vector<btCollisionShape*> shapes;
};

// Every ray of every cone in `cones`, in place of what `out` held.
inline void CaptureAll(const std::vector<FieldOfView*>& cones, std::vector<ConeRay>& out) {
    out.clear();
    for (const FieldOfView* cone : cones) CaptureConeRays(*cone, out);
}

}  // namespace ConeRays
