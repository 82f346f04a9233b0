/*
 * Answers scene-level ray, segment and sphere queries by forwarding them to the running physics
 * world and turning its user data back into components. Without a world the queries report
 * nothing. Overloads that return a hit go through Fill, while the others pass on the world's
 * answer directly.
 */
#include "engine/PhysicsScene/Physics.h"

#include "engine/PhysicsScene/Collider.h"
#include "engine/PhysicsScene/PhysicsSystem.h"

namespace Engine {

namespace {
QueryFilter Filter(int mask, QueryTriggers t) { return QueryFilter{mask, t}; }
// On a miss out keeps its old contents. A hit on a collider without user data also returns false,
// although out has been written by then; the overloads without a hit would report true for it.
bool Fill(bool hitSomething, const RaycastHit& h, PhysicsHit& out) {
    if (!hitSomething) return false;
    out.collider = static_cast<Collider*>(h.userData);
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    return out.collider != nullptr;
}
}  // namespace

Transform* PhysicsHit::GetTransform() const { return collider ? &collider->GetTransform() : nullptr; }

bool Physics::Raycast(Vector3 origin, Vector3 direction, PhysicsHit& hit, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
    PhysicsWorld* w = PhysicsSystem::World();
    RaycastHit h;
    // Fill takes h by reference and its body runs after RayCast has returned, so it reads the
    // values the query wrote.
    return w && Fill(w->RayCast(origin, direction, maxDistance, h, Filter(layerMask, triggers)), h, hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = PhysicsSystem::World();
    return w && w->RayCast(origin, direction, maxDistance, Filter(layerMask, triggers));
}

bool Physics::Linecast(Vector3 start, Vector3 end, PhysicsHit& hit, int layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = PhysicsSystem::World();
    RaycastHit h;
    return w && Fill(w->LineCast(start, end, h, Filter(layerMask, triggers)), h, hit);
}

bool Physics::Linecast(Vector3 start, Vector3 end, int layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = PhysicsSystem::World();
    return w && w->LineCast(start, end, Filter(layerMask, triggers));
}

int Physics::OverlapSphere(Vector3 center, float radius, std::span<Collider*> results, int layerMask,
                           QueryTriggers triggers) {
    PhysicsWorld* w = PhysicsSystem::World();
    if (!w || results.empty()) return 0;
    // Ids first, into a reused buffer, then the components: the caller's buffer holds components.
    static thread_local std::vector<ColliderId> ids;
    // Matching the caller's size makes the world stop before results could overflow. With room for
    // 4 and 6 colliders touching, 4 ids come back; if one of them has no user data, the loop packs
    // the other 3 to the front and returns 3.
    ids.resize(results.size());
    int n = w->OverlapSphere(center, radius, ids, Filter(layerMask, triggers));
    int written = 0;
    for (int i = 0; i < n; ++i)
        if (auto* c = static_cast<Collider*>(w->UserData(ids[static_cast<size_t>(i)]))) results[static_cast<size_t>(written++)] = c;
    return written;
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, PhysicsHit& hit, float maxDistance,
                         int layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = PhysicsSystem::World();
    RaycastHit h;
    return w && Fill(w->SphereCast(origin, radius, direction, maxDistance, h, Filter(layerMask, triggers)), h, hit);
}

void Physics::SyncTransforms() { PhysicsSystem::SyncAll(); }

void Physics::SetGravity(Vector3 g) {
    if (PhysicsWorld* w = PhysicsSystem::World()) w->SetGravity(g);
}

Vector3 Physics::Gravity() {
    PhysicsWorld* w = PhysicsSystem::World();
    // The same default a new PhysicsWorld starts with. Gravity set while there is no world is
    // dropped, not remembered.
    return w ? w->Gravity() : Vector3{0, -9.81f, 0};
}

}  // namespace Engine
