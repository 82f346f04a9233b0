/*
 * Keeps each collider's derived geometry, tight bounds and Bullet object in step with its stored
 * pose and shape, and runs the sweeps, push-outs and overlap tests on them. A pose change rebuilds
 * the geometry and updates Bullet at once but only marks the query tree dirty; the tree is
 * refitted or rebuilt when it is next asked for. The mover tests share one path: WalkAabb gathers
 * candidates, MayTouch culls them and Bullet gives the exact answer. Slots index the hot, cold and
 * bounds arrays alike, so these must stay the same length.
 */
#include "engine/Physics/Internal/WorldImpl.h"

#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine::PhysicsInternal {
namespace {

WorldShape BuildGeometry(const ColliderCold& c) {
    WorldShape g;
    const ColliderShape& sh = c.shape;
    g.kind = sh.kind;
    Quaternion q = c.rotation.Normalized();
    Vector3 s{std::fabs(c.scale.x), std::fabs(c.scale.y), std::fabs(c.scale.z)};
    g.center = c.position + q * Vector3::Scale(sh.center, c.scale);
    // A character capsule stays upright: its axes remain the world's, though the rotation still
    // carries its centre offset.
    if (sh.kind != ShapeKind::CharacterCapsule) {
        g.axis[0] = q * Vector3::Right();
        g.axis[1] = q * Vector3::Up();
        g.axis[2] = q * Vector3::Forward();
    }
    switch (sh.kind) {
        case ShapeKind::Box: g.halfExtents = Vector3::Scale(sh.boxSize, s) * 0.5f; break;
        // A sphere cannot stretch, so it takes the largest of the three scales.
        case ShapeKind::Sphere: g.radius = sh.radius * std::max({s.x, s.y, s.z}); break;
        case ShapeKind::Capsule:
        case ShapeKind::CharacterCapsule: {
            int a = sh.kind == ShapeKind::Capsule ? sh.direction : 1;
            g.segmentAxis = a;
            // The radius follows the larger scale across the axis and the height the scale along
            // it. Height counts the caps, so the radius comes off each half. Height 2, radius 0.5,
            // direction 1 and scale (1, 3, 2) give radius 1 and halfSegment 3 - 1 = 2. A capsule
            // too short for its radius ends at 0, a sphere.
            g.radius = sh.radius * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
            g.halfSegment = std::max(0.0f, sh.height * s[a] * 0.5f - g.radius);
            break;
        }
    }
    return g;
}

// btMatrix3x3 takes its elements row by row while axis[] holds columns, hence the interleaving.
// The centre is passed separately so that a shape can be placed where it is not yet.
btTransform ToBullet(const WorldShape& g, Vector3 center) {
    const Vector3* a = g.axis;
    btMatrix3x3 basis(a[0].x, a[1].x, a[2].x, a[0].y, a[1].y, a[2].y, a[0].z, a[1].z, a[2].z);
    return btTransform(basis, btVector3(center.x, center.y, center.z));
}

// The caller owns the result. Sizes are held above a small minimum so that a collider scaled to
// nothing still yields a usable convex shape.
btConvexShape* CreateBulletShape(const WorldShape& g) {
    switch (g.kind) {
        case ShapeKind::Box: {
            btVector3 h(std::max(g.halfExtents.x, 1e-3f), std::max(g.halfExtents.y, 1e-3f),
                        std::max(g.halfExtents.z, 1e-3f));
            auto* box = new btBoxShape(h);
            // Bullet rounds box edges by the margin; keep it small next to thin boxes.
            box->setMargin(std::min(0.04f, 0.25f * std::min({h.x(), h.y(), h.z()})));
            return box;
        }
        case ShapeKind::Sphere: return new btSphereShape(std::max(g.radius, 1e-4f));
        case ShapeKind::Capsule:
        case ShapeKind::CharacterCapsule: {
            // Bullet's capsule height is the distance between the cap centres, not the full
            // height, so it is twice halfSegment.
            float r = std::max(g.radius, 1e-4f), h = 2 * g.halfSegment;
            if (g.segmentAxis == 0) return new btCapsuleShapeX(r, h);
            if (g.segmentAxis == 2) return new btCapsuleShapeZ(r, h);
            return new btCapsuleShape(r, h);
        }
    }
    return nullptr;
}

Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The deepest penetration of one pair, as the push that separates `self`.
struct DeepestContact : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    float depth = 0;
    btVector3 push{0, 0, 0};
    // Bullet reports penetration as a negative distance. depth starts at 0, so points that merely
    // come close are ignored and the deepest one wins.
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = cp.getDistance();
        if (-d > depth) {
            depth = -d;
            // The normal on B points towards A. It already pushes self out when self is the first
            // object, and is flipped when Bullet passed the pair the other way round.
            push = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
};

}  // namespace

WorldImpl::WorldImpl()
    : dispatcher(&configuration), broadphase(&pairCache), world(&dispatcher, &broadphase, &configuration) {
    // No pair list to keep: moving a proxy need not search the tree for new pairs.
    broadphase.m_deferedcollide = true;
    std::fill(std::begin(layerMatrix), std::end(layerMatrix), 0xffffffffu);
    stack.resize(64);
}

WorldImpl::~WorldImpl() {
    for (ColliderCold& c : cold) {
        if (!c.object) continue;
        // The world holds a pointer to the object and the object one to its shape, so they are let
        // go in that order.
        world.removeCollisionObject(c.object);
        delete c.object;
        delete c.bulletShape;
    }
}

// Gives -1 for an id that no longer names a live collider. The generation check keeps an id held
// from a slot's earlier occupant from reaching the present one; generation 0 never resolves.
int WorldImpl::ResolveSlot(ColliderId id) const {
    if (id.generation == 0 || id.index >= cold.size()) return -1;
    if (!hot[id.index].alive || cold[id.index].generation != id.generation) return -1;
    return int(id.index);
}

// For changes of position or rotation; new dimensions need RebuildShape, since the Bullet shape is
// left as it is. The Bullet object must already exist. Geometry comes first because the bounds and
// the transform are both derived from it.
void WorldImpl::RefreshPose(uint32_t slot) {
    ColliderCold& c = cold[slot];
    ColliderHot& h = hot[slot];
    h.geometry = BuildGeometry(c);
    bounds[slot] = ShapeBounds(h.geometry);
    treeBoundsDirty = true;
    c.object->setWorldTransform(ToBullet(h.geometry, h.geometry.center));
    world.updateSingleAabb(c.object);
}

// Brings the tree up to date on demand, so many moves between two queries cost one refit.
// Colliders still in pendingSlots are not in the returned tree, and removed ones may still be
// listed, so a query has to account for both.
const FlatTree& WorldImpl::QueryTree() const {
    // A refitted tree keeps its first grouping however far colliders wander; rebuilding now and
    // then keeps it tight at a build's cost (tens of microseconds) spread over many frames.
    constexpr int kRefitsPerBuild = 120;
    constexpr size_t kPendingPerBuild = 16;
    bool churned = pendingSlots.size() > kPendingPerBuild || staleInTree > int(kPendingPerBuild);
    // Up to 16 pending and 16 stale slots are tolerated; the 17th of either forces a rebuild.
    // Refits alone lead to one only when bounds have changed again after 120 of them.
    if (treeStructureDirty || churned || (treeBoundsDirty && refitsSinceBuild >= kRefitsPerBuild)) {
        // With room to spare, like the tree's own buffers: colliders added in play fit.
        const size_t room = hot.size() + hot.size() / 2 + 16;
        if (treeItems.capacity() < hot.size()) treeItems.reserve(room);
        if (inTree.capacity() < hot.size()) inTree.reserve(room);
        treeItems.clear();
        inTree.resize(hot.size());
        for (uint32_t slot = 0; slot < hot.size(); ++slot) {
            // Records which slots this build covers, so that TreeInsert and TreeRemove can tell a
            // listed slot from a pending one.
            inTree[slot] = hot[slot].alive;
            if (inTree[slot]) treeItems.push_back(slot);
        }
        queryTree.Build(treeItems, bounds);
        pendingSlots.clear();
        staleInTree = 0;
        treeStructureDirty = false;
        treeBoundsDirty = false;
        refitsSinceBuild = 0;
    } else if (treeBoundsDirty) {
        queryTree.Refit(bounds);
        treeBoundsDirty = false;
        ++refitsSinceBuild;
    }
    return queryTree;
}

// Used both for a collider's first shape and for replacing it. It ends in RefreshPose, so the
// geometry, bounds and Bullet's own box match the new shape on return.
void WorldImpl::RebuildShape(uint32_t slot) {
    ColliderCold& c = cold[slot];
    WorldShape g = BuildGeometry(c);
    btConvexShape* shape = CreateBulletShape(g);
    if (!c.object) {
        c.object = new btCollisionObject();
        c.object->setUserIndex(int(slot));
        // Shape and transform are set before the object joins the world, because adding it
        // computes its bounding box from them.
        c.object->setCollisionShape(shape);
        c.object->setWorldTransform(ToBullet(g, g.center));
        world.addCollisionObject(c.object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    } else {
        // The object is switched to the new shape before the old one is deleted, so it never
        // points at freed memory.
        c.object->setCollisionShape(shape);
        delete c.bulletShape;
    }
    c.bulletShape = shape;
    RefreshPose(slot);
}

// A contact is kept only between two live, enabled colliders on colliding layers, with a trigger
// on at least one side and a mover on at least one side. Two solids, or two triggers that are not
// movers, never form a pair.
bool WorldImpl::PairAllowed(uint32_t a, uint32_t b) const {
    const ColliderHot& x = hot[a];
    const ColliderHot& y = hot[b];
    return x.alive && y.alive && x.enabled && y.enabled && (x.trigger || y.trigger) && (x.mover || y.mover) &&
           LayersCollide(x.layer, y.layer);
}

// With all set, forgets every contact of the slot; otherwise only those PairAllowed now refuses,
// so the collider's flags must be changed before the call.
void WorldImpl::DropContacts(uint32_t slot, bool all) {
    std::erase_if(contacts, [&](const ContactPair& p) {
        if (p.a.index != slot && p.b.index != slot) return false;
        return all || !PairAllowed(p.a.index, p.b.index);
    });
}

void WorldImpl::DropDisallowedContacts() {
    std::erase_if(contacts, [&](const ContactPair& p) { return !PairAllowed(p.a.index, p.b.index); });
}

// Moves the slot's shape from fromCenter without touching its stored pose and reports the first
// blocker. On a miss distance is the full length, and the other fields of hit are left alone.
bool WorldImpl::Sweep(uint32_t slot, Vector3 fromCenter, Vector3 direction, float length, SweepHit& hit) {
    WorldShape g = hot[slot].geometry;
    g.center = fromCenter;
    Aabb a = ShapeBounds(g);
    Vector3 travel = direction * length;
    Aabb box{Vector3::Min(a.min, a.min + travel) - Vector3::One() * 0.01f,
             Vector3::Max(a.max, a.max + travel) + Vector3::One() * 0.01f};
    const btTransform from = ToBullet(g, fromCenter);
    const btTransform to = ToBullet(g, fromCenter + travel);
    const btConvexShape* castShape = cold[slot].bulletShape;
    // Fraction of the travel, not a distance: 0.25 of a length of 2 is a hit at 0.5. Starting at 1
    // with a strict comparison, contact exactly at the end of the sweep does not count.
    float best = 1.0f;
    bool found = false;
    WalkAabb(box, [&](uint32_t other) {
        if (!BlocksMover(other, slot) || !MayTouch(g, travel, hot[other].geometry, 0.02f)) return;
        const ColliderCold& oc = cold[other];
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        btContinuousConvexCollision cast(castShape, oc.bulletShape, &simplex, &epa);
        btConvexCast::CastResult result;
        const btTransform& at = oc.object->getWorldTransform();
        // The other collider is given the same transform at start and end, so only the mover
        // moves.
        if (!cast.calcTimeOfImpact(from, to, at, at, result)) return;
        // Besides later hits, this drops results whose normal is practically zero, which could not
        // be normalized.
        if (result.m_fraction >= best || result.m_normal.length2() < 1e-6f) return;
        best = result.m_fraction;
        found = true;
        hit.normal = FromBullet(result.m_normal.normalized());
        hit.point = FromBullet(result.m_hitPoint);
        hit.slot = other;
    });
    hit.distance = best * length;
    return found;
}

// Returns the offset that frees the shape from its blockers, in at most three passes, since
// leaving one collider can press it into another. The Bullet object is moved along as a probe and
// stays at the last centre tried, while the stored geometry and bounds keep the old one until the
// pose is refreshed.
Vector3 WorldImpl::Depenetrate(uint32_t slot, Vector3 center) {
    btCollisionObject* self = cold[slot].object;
    const Vector3 start = center;
    std::array<uint32_t, 32> near;
    for (int pass = 0; pass < 3; ++pass) {
        WorldShape g = hot[slot].geometry;
        g.center = center;
        self->setWorldTransform(ToBullet(g, center));
        Aabb box = ShapeBounds(g);
        box.min -= Vector3::One() * 0.01f;
        box.max += Vector3::One() * 0.01f;
        size_t count = 0;
        WalkAabb(box, [&](uint32_t other) {
            // Candidates are copied out first and tested after the walk. Beyond 32, further ones
            // are skipped for this pass.
            if (count < near.size() && BlocksMover(other, slot) && MayTouch(g, {}, hot[other].geometry, 1e-3f))
                near[count++] = other;
        });
        bool pushed = false;
        for (size_t i = 0; i < count; ++i) {
            DeepestContact contact;
            contact.self = self;
            world.contactPairTest(self, cold[near[i]].object, contact);
            if (contact.depth < 1e-4f) continue;
            // The extra millimetre leaves a gap instead of bare contact: a depth of 0.05 moves the
            // shape by 0.051.
            center += FromBullet(contact.push) * (contact.depth + 1e-3f);
            // Moving the probe at once lets the next test see this push, so two colliders sharing
            // a wall do not push twice for the same depth.
            self->setWorldTransform(ToBullet(g, center));
            pushed = true;
        }
        if (!pushed) break;
    }
    return center - start;
}

// Tests the pair at the poses their Bullet objects hold now. Surfaces that only touch have no
// depth and do not count.
bool WorldImpl::Overlaps(uint32_t a, uint32_t b) {
    if (!MayTouch(hot[a].geometry, {}, hot[b].geometry, 1e-3f)) return false;
    DeepestContact contact;
    contact.self = cold[a].object;
    world.contactPairTest(cold[a].object, cold[b].object, contact);
    return contact.depth > 0;
}

void WorldImpl::TreeInsert(uint32_t slot) {
    if (slot < inTree.size() && inTree[slot]) {
        --staleInTree;  // the tree still lists the slot; refitting moves it to the new collider
        treeBoundsDirty = true;
    } else {
        pendingSlots.push_back(slot);
    }
}

// A listed slot stays in the tree and is counted as stale; a pending one is simply forgotten. If
// TreeInsert later reuses the listed slot, the count drops again and no rebuild is needed.
void WorldImpl::TreeRemove(uint32_t slot) {
    if (slot < inTree.size() && inTree[slot]) ++staleInTree;
    else std::erase(pendingSlots, slot);
}

void WorldImpl::Wake(uint32_t slot) {
    uint32_t b = cold[slot].body;
    if (b == kNoIndex) return;
    // sleepingBodies must equal the number of sleeping bodies, since WakeAround returns early at
    // 0, so a body already awake must not lower it. Clearing restSteps makes the body earn its
    // sleep afresh.
    if (bodies[b].asleep) --sleepingBodies;
    bodies[b].asleep = false;
    bodies[b].restSteps = 0;
}

void WorldImpl::WakeAround(const Aabb& box) {
    if (sleepingBodies == 0) return;
    // The margin of 0.05 also reaches bodies resting against the box without overlapping it.
    Aabb grown{box.min - Vector3::One() * 0.05f, box.max + Vector3::One() * 0.05f};
    WalkAabb(grown, [&](uint32_t other) { Wake(other); });
}

void WorldImpl::WakeAll() {
    for (BodyState& b : bodies) {
        b.asleep = false;
        b.restSteps = 0;
    }
    sleepingBodies = 0;
}

// Shifts the stored position by the same amount the centre has to move, which keeps the shape's
// offset intact. With position y = 0 and the centre at y = 1, asking for y = 3 gives position y =
// 2. The stored geometry must be current, as the shift is measured from it.
void WorldImpl::SetCenter(uint32_t slot, Vector3 center) {
    cold[slot].position += center - hot[slot].geometry.center;
    RefreshPose(slot);
}

}  // namespace Engine::PhysicsInternal
