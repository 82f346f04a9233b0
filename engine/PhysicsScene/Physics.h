#pragma once
// Scene-level physics queries over collider components. Queries see colliders where their
// objects were at the last sync: before every physics step and after Update each frame (call
// SyncTransforms() to see a move made earlier in the same Update).
#include <span>

#include "engine/Physics/PhysicsTypes.h"

namespace Engine {

class Collider;
class Transform;

// Every layer except "Ignore Raycast" (2), the default mask of queries.
inline constexpr int DefaultRaycastLayers = ~(1 << 2);

struct PhysicsHit {
    Collider* collider = nullptr;
    Vector3 point{};
    Vector3 normal{};
    float distance = 0;
    Transform* GetTransform() const;
};

class Physics {
public:
    static bool Raycast(Vector3 origin, Vector3 direction, PhysicsHit& hit, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    static bool Linecast(Vector3 start, Vector3 end, PhysicsHit& hit, int layerMask = DefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::Ignore);
    static bool Linecast(Vector3 start, Vector3 end, int layerMask = DefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders touching the sphere, written into the caller's buffer; returns how many.
    static int OverlapSphere(Vector3 center, float radius, std::span<Collider*> results,
                             int layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, PhysicsHit& hit,
                           float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggers triggers = QueryTriggers::Ignore);
    // Pushes every moved transform into the physics world now.
    static void SyncTransforms();
    static void SetGravity(Vector3 g);
    static Vector3 Gravity();
};

}  // namespace Engine
