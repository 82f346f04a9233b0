// Light rigid bodies: explicit Euler on the linear velocity, then the body's shape swept through
// the step, stopping at solid colliders, losing the velocity into them and sliding with Coulomb
// friction. Rotation is held. Rejected: btDiscreteDynamicsWorld, far more than pushable props need
// and a second world to keep in step with the collision one.
#include <cmath>

#include "engine/Physics/Internal/WorldImpl.h"

namespace Engine::PhysicsInternal {
namespace {

constexpr float kBodySkin = 0.005f;
constexpr int kBodyIterations = 4;
// A body that stays this slow for this many steps sleeps: resting props cost nothing per step.
constexpr float kRestSpeed = 0.05f;
constexpr int kStepsToSleep = 30;

void Advance(WorldImpl& w, BodyState& b, float dt) {
    const uint32_t slot = b.slot;
    Vector3& v = b.def.velocity;
    Vector3 c = w.hot[slot].geometry.center;
    if (w.hot[slot].trigger) {
        // A trigger body passes through everything.
        w.SetCenter(slot, c + v * dt);
        return;
    }
    c += w.Depenetrate(slot, c);
    Vector3 move = v * dt;
    for (int iteration = 0; iteration < kBodyIterations; ++iteration) {
        float length = move.Magnitude();
        if (length < 1e-7f) break;
        Vector3 dir = move / length;
        SweepHit hit;
        if (!w.Sweep(slot, c, dir, length + kBodySkin, hit)) {
            c += move;
            break;
        }
        float travel = Mathf::Clamp(hit.distance - kBodySkin, 0.0f, length);
        c += dir * travel;
        Vector3 n = hit.normal;
        float vn = Vector3::Dot(v, n);
        if (vn < 0) {
            v -= n * vn;
            float speed = v.Magnitude();
            float loss = b.def.friction * -vn;
            v = speed > loss ? v * (1.0f - loss / speed) : Vector3{};
        }
        Vector3 rest = dir * (length - travel);
        float into = Vector3::Dot(rest, n);
        if (into < 0) rest -= n * into;
        if (Vector3::Dot(rest, v) <= 0) break;
        move = rest;
    }
    w.SetCenter(slot, c);
}

}  // namespace

void IntegrateBodies(WorldImpl& w, float dt) {
    for (BodyState& b : w.bodies) {
        if (!w.hot[b.slot].enabled || b.asleep) continue;
        if (b.def.isKinematic) {
            b.force = {};
            continue;
        }
        Vector3 acceleration = b.force / b.def.mass;
        if (b.def.useGravity) acceleration += w.gravity;
        b.force = {};
        b.def.velocity += acceleration * dt;
        if (b.def.drag > 0) b.def.velocity *= 1.0f / (1.0f + b.def.drag * dt);
        const Aabb before = w.bounds[b.slot];
        Vector3 start = w.hot[b.slot].geometry.center;
        Advance(w, b, dt);
        float moved = (w.hot[b.slot].geometry.center - start).Magnitude();
        if (moved > 1e-4f) {
            const Aabb& after = w.bounds[b.slot];
            w.WakeAround({Vector3::Min(before.min, after.min), Vector3::Max(before.max, after.max)});
        }
        bool resting = b.def.velocity.Magnitude() < kRestSpeed && moved < kRestSpeed * dt;
        b.restSteps = resting ? b.restSteps + 1 : 0;
        if (b.restSteps >= kStepsToSleep) {
            b.asleep = true;
            b.def.velocity = {};
            ++w.sleepingBodies;
        }
    }
}

}  // namespace Engine::PhysicsInternal
