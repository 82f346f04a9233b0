#pragma once
// Value types of the physics layer: collider ids, definitions, query results and events.
//
// Sections: ids - shapes and definitions - queries - character controller - rigid bodies -
// contact events. Everything here is plain data; PhysicsWorld.h holds the operations.
#include <cstdint>
#include <functional>
#include <limits>

#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector.h"

namespace Engine {

// ---- ids

// Handle to a collider in a PhysicsWorld. Copy it freely; it never dangles. The null id is
// {0, 0}; PhysicsWorld::IsValid tells whether an id still names a live collider.
struct ColliderId {
    uint32_t index = 0;
    // This is monotonically advanced when a collider is allocated in this slot.
    // Used to check for invalid (stale) ColliderIds; 0 only in the null id.
    uint32_t generation = 0;

    constexpr bool IsNull() const { return generation == 0; }
    constexpr bool operator==(const ColliderId&) const = default;
};

// ---- shapes and definitions

enum class ShapeKind : uint8_t {
    Box,
    Sphere,
    Capsule,
    CharacterCapsule,  // an upright capsule moved by PhysicsWorld::Move, never by Step
};

// Geometry of a collider in its object's local space, before the object's scale.
struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center{};            // offset from the object's position, in local space
    Vector3 boxSize{1, 1, 1};    // Box: full edge lengths
    float radius = 0.5f;         // Sphere, Capsule, CharacterCapsule
    float height = 2.0f;         // Capsule, CharacterCapsule: total height, caps included
    int direction = 1;           // Capsule: local axis 0 = X, 1 = Y, 2 = Z (CharacterCapsule: always Y)
};

inline constexpr int kLayerCount = 32;
inline constexpr int kAllLayers = -1;  // every bit of a layer mask

// Filled from defaults, then handed to PhysicsWorld::CreateCollider.
struct ColliderDef {
    ColliderShape shape;
    bool isTrigger = false;
    bool enabled = true;
    int layer = 0;                          // 0..31
    Vector3 position{};                     // the object's world position
    Quaternion rotation{};                  // the object's world rotation
    Vector3 scale{1, 1, 1};                 // the object's lossy (world) scale
    void* userData = nullptr;               // the caller's back pointer, handed back in hits and events
};

// World-space axis-aligned box.
struct Aabb {
    Vector3 min{};
    Vector3 max{};
};

// ---- queries

// Whether trigger colliders take part in a query.
enum class QueryTriggers : uint8_t { Ignore, Collide };

// Which colliders a query sees. Disabled colliders are never seen.
struct QueryFilter {
    int layerMask = kAllLayers;                 // bit n set: colliders on layer n count
    QueryTriggers triggers = QueryTriggers::Ignore;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// First hit of a ray, line or sphere cast.
struct RaycastHit {
    Vector3 point{};       // on the collider's surface, world space
    Vector3 normal{};      // surface normal at point, unit length, facing the caster
    float distance = 0;    // along the cast direction from its origin (sphere casts: of the sphere's centre)
    ColliderId collider{};
    void* userData = nullptr;
};

// ---- character controller

// Which sides of a character capsule touched something during a Move (Unity's values).
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(uint8_t(a) | uint8_t(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(uint8_t(a) & uint8_t(b));
}
constexpr CollisionFlags operator~(CollisionFlags a) { return CollisionFlags(~uint8_t(a) & 7); }
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags bit) { return (flags & bit) != CollisionFlags::None; }

// Tuning of a character capsule; PhysicsWorld::SetCharacterSettings changes it at any time.
struct CharacterSettings {
    float skinWidth = 0;        // gap kept from solid surfaces; 0 picks 8% of the scaled radius
    float stepOffset = 0.3f;    // tallest ledge climbed without jumping, in world units
    float slopeLimit = 45.0f;   // steepest walkable slope, degrees
    int maxIterations = 4;      // collide-and-slide rounds per pass, 1..8
};

// One collider a character capsule touched during a Move; see PhysicsWorld::SetControllerHitCallback.
struct ControllerHit {
    ColliderId controller{};
    ColliderId collider{};
    void* controllerUserData = nullptr;
    void* colliderUserData = nullptr;
    Vector3 point{};           // contact point on the touched collider
    Vector3 normal{};          // its surface normal there, facing the controller
    Vector3 moveDirection{};   // unit direction of the displacement being swept when it was touched
    float moveLength = 0;      // length of the whole displacement passed to Move
};

// Called once per touched collider per Move, after the controller has reached its final position,
// so it may apply impulses, move or destroy colliders; it must not replace the callback itself.
using ControllerHitCallback = std::function<void(const ControllerHit&)>;

// ---- rigid bodies

// A light rigid body on a collider: linear motion only (rotation is held), integrated by Step.
struct RigidBodyDef {
    float mass = 1.0f;          // > 0
    bool isKinematic = false;   // moved by the caller's SetPose only; pushes nothing, counts for triggers
    bool useGravity = true;
    float drag = 0.0f;          // linear damping per second
    float friction = 0.5f;      // Coulomb coefficient against whatever it rests on or slides along
    Vector3 velocity{};         // initial linear velocity
};

// ---- contact events

enum class ContactEventKind : uint8_t { Enter, Exit };

// A trigger pair that began or stopped overlapping during the last Step. Each pair appears once;
// colliderA has the lower slot index, so Enter and Exit of a pair name them in the same order.
struct ContactEvent {
    ContactEventKind kind = ContactEventKind::Enter;
    ColliderId colliderA{};
    ColliderId colliderB{};
    void* userDataA = nullptr;
    void* userDataB = nullptr;
};

}  // namespace Engine
