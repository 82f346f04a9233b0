#pragma once
// The state behind PhysicsWorld: collider slots, the Bullet collision world, character and body
// records, trigger contacts, and the broadphase walks the queries share. Internal to
// engine/Physics: the only header that includes Bullet.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

#include "engine/Physics/Internal/FlatTree.h"
#include "engine/Physics/Internal/Geometry.h"
#include "engine/Physics/PhysicsTypes.h"

namespace Engine::PhysicsInternal {

inline constexpr uint32_t kNoIndex = 0xffffffffu;

// Read by every query: kept small and contiguous, one per slot.
struct ColliderHot {
    WorldShape geometry;
    uint32_t layerBit = 1;
    uint8_t layer = 0;
    bool alive = false;
    bool enabled = true;
    bool trigger = false;
    bool mover = false;  // has a character controller or a rigid body
    void* userData = nullptr;
};

// Bookkeeping of a slot: the definition as last set and the Bullet objects.
struct ColliderCold {
    ColliderShape shape;
    Vector3 position{};
    Quaternion rotation{};
    Vector3 scale{1, 1, 1};
    // This is monotonically advanced when a collider is allocated in this slot.
    // Used to check for invalid ColliderIds.
    uint32_t generation = 0;
    uint32_t character = kNoIndex;  // index into WorldImpl::characters
    uint32_t body = kNoIndex;       // index into WorldImpl::bodies
    btCollisionObject* object = nullptr;
    btConvexShape* bulletShape = nullptr;
};

struct CharacterState {
    uint32_t slot = 0;
    CharacterSettings settings;
    CollisionFlags flags = CollisionFlags::None;
    Vector3 lastDelta{};
    Vector3 velocity{};
};

struct BodyState {
    uint32_t slot = 0;
    RigidBodyDef def;  // def.velocity is the live velocity
    Vector3 force{};
    int restSteps = 0;   // consecutive steps it barely moved
    bool asleep = false; // skipped by Step until something wakes it
};

// A trigger pair, a.index < b.index.
struct ContactPair {
    ColliderId a, b;
    bool operator==(const ContactPair&) const = default;
    bool operator<(const ContactPair& o) const {
        return a.index != o.a.index ? a.index < o.a.index : b.index < o.b.index;
    }
};

// A hit of a swept Bullet shape.
struct SweepHit {
    float distance = 0;  // travel of the shape along the sweep direction
    Vector3 normal{};    // facing the swept shape
    Vector3 point{};
    uint32_t slot = kNoIndex;
};

struct WorldImpl {
    WorldImpl();
    ~WorldImpl();

    // ---- slots
    int ResolveSlot(ColliderId id) const;  // -1 for a stale or null id
    ColliderId IdOf(uint32_t slot) const { return {slot, cold[slot].generation}; }
    // Recomputes the world geometry, the Bullet transform and the broadphase bounds from cold data.
    void RefreshPose(uint32_t slot);
    // Rebuilds the Bullet shape after a size or kind change, then refreshes the pose.
    void RebuildShape(uint32_t slot);
    bool LayersCollide(int a, int b) const { return (layerMatrix[a] >> b) & 1u; }
    // Whether two colliders may form a trigger pair right now (geometry aside).
    bool PairAllowed(uint32_t a, uint32_t b) const;
    // Forgets, without events, the contacts of slot that no longer satisfy PairAllowed; all of
    // them when the slot is being destroyed.
    void DropContacts(uint32_t slot, bool all);
    void DropDisallowedContacts();
    // Solid for movers: alive, enabled, not a trigger, and on a layer that collides with layer.
    bool BlocksMover(uint32_t other, uint32_t self) const {
        const ColliderHot& h = hot[other];
        return other != self && h.alive && h.enabled && !h.trigger && LayersCollide(hot[self].layer, h.layer);
    }

    // ---- Bullet-backed geometry for movers
    // Sweeps slot's Bullet shape from its current transform by direction * length (direction
    // unit) against solid colliders; the nearest hit.
    bool Sweep(uint32_t slot, Vector3 fromCenter, Vector3 direction, float length, SweepHit& hit);
    // Pushes the world centre of slot out of solid colliders it penetrates; returns the push.
    Vector3 Depenetrate(uint32_t slot, Vector3 center);
    // Exact overlap of two colliders (penetration, not mere bounds contact).
    bool Overlaps(uint32_t a, uint32_t b);
    // Moves the collider so its world centre is center (position follows, offset kept).
    void SetCenter(uint32_t slot, Vector3 center);
    // Wakes the slot's body, if it has one; and every sleeping body whose bounds touch box (a
    // collider there moved, changed or went away).
    void Wake(uint32_t slot);
    void WakeAround(const Aabb& box);
    void WakeAll();

    // ---- broadphase walks (no allocation: the stack is sized with the tree)
    // Bullet's tree, always current: for movers in the middle of a move or step.
    template <class Fn> void WalkAabb(const Aabb& box, Fn&& fn) const;
    // The query tree, brought up to date first: refitted after colliders moved, rebuilt after
    // many refits or once enough colliders came or went. Colliders created since the build are
    // in PendingSlots, which queries test one by one, so spawning one a frame costs no rebuild.
    const FlatTree& QueryTree() const;
    std::span<const uint32_t> PendingSlots() const { return pendingSlots; }
    // Keeps the query tree's bookkeeping when a slot is filled or emptied.
    void TreeInsert(uint32_t slot);
    void TreeRemove(uint32_t slot);

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btNullPairCache pairCache;  // queries walk the tree; nobody needs Bullet's pair list
    btDbvtBroadphase broadphase;
    btCollisionWorld world;

    std::vector<ColliderHot> hot;
    std::vector<ColliderCold> cold;
    std::vector<Aabb> bounds;  // tight world bounds per slot, kept by RefreshPose
    std::vector<uint32_t> freeSlots;
    int liveCount = 0;

    std::vector<CharacterState> characters;  // dense; a slot's cold.character points here
    std::vector<BodyState> bodies;           // dense; a slot's cold.body points here
    int sleepingBodies = 0;
    uint32_t layerMatrix[kLayerCount];
    Vector3 gravity{0, -9.81f, 0};
    ControllerHitCallback hitCallback;

    std::vector<ContactPair> contacts;      // the last Step's overlapping trigger pairs, sorted
    std::vector<ContactPair> nextContacts;  // scratch of Step
    std::vector<ContactEvent> events;

    struct StackEntry {
        const btDbvtNode* node;
        float t;
    };
    mutable std::vector<StackEntry> stack;

    mutable FlatTree queryTree;
    mutable std::vector<uint32_t> treeItems;
    mutable bool treeStructureDirty = false;
    mutable std::vector<uint8_t> inTree;  // per slot: an item of the last query-tree build
    mutable std::vector<uint32_t> pendingSlots;
    mutable int staleInTree = 0;
    mutable bool treeBoundsDirty = false;
    mutable int refitsSinceBuild = 0;
};

template <class Fn> void WorldImpl::WalkAabb(const Aabb& box, Fn&& fn) const {
    StackEntry* s = stack.data();
    for (const btDbvt& tree : broadphase.m_sets) {
        if (!tree.m_root) continue;
        int top = 0;
        s[top++] = {tree.m_root, 0};
        while (top > 0) {
            const btDbvtNode* n = s[--top].node;
            const btVector3& mi = n->volume.Mins();
            const btVector3& mx = n->volume.Maxs();
            if (mi.x() > box.max.x || mx.x() < box.min.x || mi.y() > box.max.y || mx.y() < box.min.y ||
                mi.z() > box.max.z || mx.z() < box.min.z)
                continue;
            if (n->isinternal()) {
                s[top++] = {n->childs[0], 0};
                s[top++] = {n->childs[1], 0};
            } else {
                auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
                fn(uint32_t(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex()));
            }
        }
    }
}

// Collide-and-slide move of a character capsule (CharacterMotor.cpp).
CollisionFlags MoveCharacter(WorldImpl& w, uint32_t slot, Vector3 displacement, float deltaTime);
// Integrates the dynamic bodies by dt with sweeps against solid colliders (BodyIntegrator.cpp).
void IntegrateBodies(WorldImpl& w, float dt);
// Finds the trigger pairs and writes Enter / Exit events against the last set (ContactTracker.cpp).
void UpdateContacts(WorldImpl& w);

}  // namespace Engine::PhysicsInternal
