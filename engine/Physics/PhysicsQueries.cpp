// PhysicsWorld's ray, line, sphere-overlap and sphere-cast queries: the flat query tree walked
// directly (nearest first for rays) and exact analytic tests on the candidates. Rejected: btCollisionWorld::rayTest, whose
// general convex solver costs half of each query even for boxes.
#include <cassert>
#include <cmath>

#include "engine/Physics/Internal/WorldImpl.h"
#include "engine/Physics/PhysicsWorld.h"

namespace Engine {

using PhysicsInternal::ColliderHot;
using PhysicsInternal::ShapeHit;

namespace {

// The mask is tested against the collider's single layer bit: layer 3 has bit 8, so a mask of 12
// (4 + 8) lets it through and a mask of 4 does not. A trigger also needs the filter to ask for
// triggers.
bool Passes(const ColliderHot& h, const QueryFilter& f) {
    return h.alive && h.enabled && (h.layerBit & uint32_t(f.layerMask)) &&
           (!h.trigger || f.triggers == QueryTriggers::Collide);
}

}  // namespace

bool PhysicsWorld::RayCast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                           QueryFilter filter) const {
    const PhysicsInternal::WorldImpl& w = *impl;
    float length = direction.Magnitude();
    assert(length > 0 && "RayCast needs a direction");
    // Written as negated comparisons so that NaN fails too. An infinite or zero maxDistance is
    // accepted; a zero direction returns false in builds where the assert is compiled out.
    if (!(length > 0) || !(maxDistance >= 0)) return false;
    // With a unit direction the ray parameter is a distance in world units: direction (0, 0, 2)
    // and maxDistance 10 reach 10 units, not 20.
    Vector3 d = direction / length;
    float best = maxDistance;
    uint32_t bestSlot = PhysicsInternal::kNoIndex;
    Vector3 bestNormal{};
    // Each accepted hit shortens maxT, so a later candidate has to be nearer to replace it: after
    // a hit at 4 on a ray of 10, a collider at 6 is out of range.
    auto test = [&](uint32_t slot, float& maxT) {
        const ColliderHot& h = w.hot[slot];
        if (!Passes(h, filter)) return;
        ShapeHit sh;
        if (PhysicsInternal::RayShape(h.geometry, origin, d, maxT, sh)) {
            maxT = sh.t;
            bestSlot = slot;
            bestNormal = sh.normal;
        }
    };
    w.QueryTree().Ray(origin, d, best, test);
    // Read after QueryTree, which may rebuild the tree and so change which slots are still
    // pending.
    for (uint32_t slot : w.PendingSlots()) test(slot, best);
    // On a miss the caller's hit is left as it was.
    if (bestSlot == PhysicsInternal::kNoIndex) return false;
    hit.point = origin + d * best;
    hit.normal = bestNormal;
    hit.distance = best;
    hit.collider = w.IdOf(bestSlot);
    hit.userData = w.hot[bestSlot].userData;
    return true;
}

bool PhysicsWorld::RayCast(Vector3 origin, Vector3 direction, float maxDistance, QueryFilter filter) const {
    RaycastHit hit;
    return RayCast(origin, direction, maxDistance, hit, filter);
}

bool PhysicsWorld::LineCast(Vector3 start, Vector3 end, RaycastHit& hit, QueryFilter filter) const {
    Vector3 d = end - start;
    float length = d.Magnitude();
    // Returns before RayCast, whose assert rejects a zero direction. From (0, 0, 0) to (3, 4, 0)
    // the length is 5, which becomes the ray's limit, so hit.distance is in world units and not a
    // fraction of the line.
    if (!(length > 0)) return false;
    return RayCast(start, d, length, hit, filter);
}

bool PhysicsWorld::LineCast(Vector3 start, Vector3 end, QueryFilter filter) const {
    RaycastHit hit;
    return LineCast(start, end, hit, filter);
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::span<ColliderId> results,
                                QueryFilter filter) const {
    const PhysicsInternal::WorldImpl& w = *impl;
    assert(radius >= 0);
    Vector3 e{radius, radius, radius};
    int count = 0;
    auto test = [&](uint32_t slot) {
        // Once the span is full, further candidates are skipped before the exact test. The return
        // value is the number written, so a result equal to results.size() may mean that more
        // colliders overlap; an empty span gives 0.
        if (size_t(count) >= results.size()) return;
        const ColliderHot& h = w.hot[slot];
        if (!Passes(h, filter) || !PhysicsInternal::SphereOverlapsShape(h.geometry, center, radius)) return;
        results[count++] = w.IdOf(slot);
    };
    // The box only picks candidates. For radius 1 at the origin, a point at (0.9, 0.9, 0.9) lies
    // inside the box but about 1.56 from the centre, so the exact test in the callback decides.
    w.QueryTree().Overlap({center - e, center + e}, test);
    for (uint32_t slot : w.PendingSlots()) test(slot);
    return count;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, RaycastHit& hit,
                              QueryFilter filter) const {
    const PhysicsInternal::WorldImpl& w = *impl;
    float length = direction.Magnitude();
    assert(length > 0 && radius >= 0 && "SphereCast needs a direction and a radius");
    if (!(length > 0) || !(maxDistance >= 0)) return false;
    Vector3 d = direction / length;
    // An infinite distance times a zero direction component is NaN, which would spoil the box
    // below; 1e30 keeps every product finite.
    float best = std::isfinite(maxDistance) ? maxDistance : 1e30f;
    uint32_t bestSlot = PhysicsInternal::kNoIndex;
    Vector3 bestNormal{};
    // The swept sphere's bounds: walking the tree with the whole box keeps the walk exact; sphere
    // casts are rare next to rays, so the looser cull is cheap.
    Vector3 end = origin + d * best;
    Vector3 e{radius, radius, radius};
    Aabb box{Vector3::Min(origin, end) - e, Vector3::Max(origin, end) + e};
    // The box walk has a fixed extent and no nearest-first order, so the nearest hit comes from
    // best alone: it is captured by reference and shrinks with each accepted hit.
    auto test = [&](uint32_t slot) {
        const ColliderHot& h = w.hot[slot];
        if (!Passes(h, filter)) return;
        ShapeHit sh;
        if (PhysicsInternal::SphereCastShape(h.geometry, origin, radius, d, best, sh)) {
            best = sh.t;
            bestSlot = slot;
            bestNormal = sh.normal;
        }
    };
    w.QueryTree().Overlap(box, test);
    for (uint32_t slot : w.PendingSlots()) test(slot);
    if (bestSlot == PhysicsInternal::kNoIndex) return false;
    hit.distance = best;
    hit.normal = bestNormal;
    // Steps from the sphere's centre at contact back to the surface. A sphere of radius 0.5 cast
    // along +X from the origin at a wall at x = 5 stops at best = 4.5 with normal (-1, 0, 0),
    // giving 4.5 + 0.5 = 5.
    hit.point = origin + d * best - bestNormal * radius;
    hit.collider = w.IdOf(bestSlot);
    hit.userData = w.hot[bestSlot].userData;
    return true;
}

}  // namespace Engine
