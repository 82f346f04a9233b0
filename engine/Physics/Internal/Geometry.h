#pragma once
// Exact analytic tests of rays, swept spheres and spheres against the three primitive shapes,
// in world space. Internal to engine/Physics; no Bullet types.
#include "engine/Math/Vector.h"
#include "engine/Physics/PhysicsTypes.h"

namespace Engine::PhysicsInternal {

// A collider's geometry in world space, scale and centre offset applied.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center{};
    Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // world rotation columns
    Vector3 halfExtents{};   // Box
    float radius = 0;        // Sphere, Capsule, CharacterCapsule
    float halfSegment = 0;   // Capsule, CharacterCapsule: half the distance between the cap centres
    int segmentAxis = 1;     // Capsule, CharacterCapsule: which axis[] the segment runs along

    Vector3 SegmentDirection() const { return axis[segmentAxis]; }
};

// Distance along a unit direction and the surface normal there (unit, facing the caster).
struct ShapeHit {
    float t = 0;
    Vector3 normal{};
};

// Ray (unit direction) against a shape; misses when the origin is inside it or the hit lies past maxT.
bool RayShape(const WorldShape& shape, Vector3 origin, Vector3 direction, float maxT, ShapeHit& hit);
bool RaySphere(Vector3 center, float radius, Vector3 origin, Vector3 direction, float maxT, ShapeHit& hit);
bool RayCapsule(Vector3 center, Vector3 axis, float halfSegment, float radius, Vector3 origin, Vector3 direction,
                float maxT, ShapeHit& hit);

// Sphere of radius sweepRadius swept from origin along a unit direction; misses when it overlaps
// the shape at the origin. hit.t is the travel of the sphere's centre.
bool SphereCastShape(const WorldShape& shape, Vector3 origin, float sweepRadius, Vector3 direction, float maxT,
                     ShapeHit& hit);

// True when the sphere touches the shape (surfaces touching count).
bool SphereOverlapsShape(const WorldShape& shape, Vector3 center, float radius);

// False only when the mover, swept from where it is by travel and grown by margin, provably
// misses other: a cheap cull before an exact (Bullet) test. Boxes moving are bounded by spheres.
bool MayTouch(const WorldShape& mover, Vector3 travel, const WorldShape& other, float margin);

// Closest point of the segment [a, b] to p.
Vector3 ClosestPointOnSegment(Vector3 a, Vector3 b, Vector3 p);

// Tight world bounds.
Aabb ShapeBounds(const WorldShape& shape);

}  // namespace Engine::PhysicsInternal
