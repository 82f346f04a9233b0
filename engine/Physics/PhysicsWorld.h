#pragma once
// The physics world: colliders, queries, character capsules, light rigid bodies and trigger
// contacts, standing alone so the component layer can drive it.
//
// Sections: lifetime and current world - colliders - layers - queries - character controller -
// rigid bodies - step and contact events.
//
//   PhysicsWorld world;                       // owned by whoever creates it
//   ColliderId floor = world.CreateCollider(def);
//   RaycastHit hit;
//   if (world.RayCast(eye, forward, 50.0f, hit)) Use(hit.userData);
//   world.Move(player, velocity * dt, dt);    // character capsules move themselves
//   world.Step(dt);                           // bodies, then trigger contacts
//   for (const ContactEvent& e : world.Events()) Dispatch(e);
//
// Ids: every operation taking a ColliderId accepts stale or null ids and then does nothing (or
// returns the documented default); IsValid tells them apart. Not thread-safe: one thread drives
// a world. Bullet does the geometry behind engine/Physics/Internal/; no Bullet type appears here.
#include <memory>
#include <span>

#include "engine/Physics/PhysicsTypes.h"

namespace Engine {

namespace PhysicsInternal { struct WorldImpl; }

class PhysicsWorld {
public:
    // ---- lifetime and current world

    PhysicsWorld();
    // Destroys every collider. Clears Current() if it was this world.
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world components reach for; null until SetCurrent. Not owned: the creator keeps the
    // world alive while it is current and tests reset it with SetCurrent(nullptr).
    static PhysicsWorld* Current();
    static void SetCurrent(PhysicsWorld* world);

    // ---- colliders

    // Creates a collider from a definition; sizes are clamped to be non-negative. Pair with
    // DestroyCollider. Returns the null id (and logs a warning) for a non-finite pose.
    ColliderId CreateCollider(const ColliderDef& def);
    // Destroys a collider (and its rigid body); its trigger contacts end without Exit events.
    void DestroyCollider(ColliderId id);
    // True while id names a live collider of this world.
    bool IsValid(ColliderId id) const;
    int ColliderCount() const;

    // Sets the object's world pose and lossy scale (the collider's centre offset follows).
    // For a character capsule this teleports it; for a dynamic body it keeps its velocity.
    void SetPose(ColliderId id, Vector3 position, Quaternion rotation, Vector3 scale = Vector3::One());
    // The object's world position and rotation as the world last set them (after Move or Step
    // for character capsules and rigid bodies). Zero / identity for a stale id.
    Vector3 Position(ColliderId id) const;
    Quaternion Rotation(ColliderId id) const;
    Vector3 Scale(ColliderId id) const;
    // Changes size and centre (and the kind among Box, Sphere, Capsule; a CharacterCapsule stays one).
    void SetShape(ColliderId id, const ColliderShape& shape);
    ColliderShape Shape(ColliderId id) const;
    // A disabled collider is seen by no query, move, body or trigger; disabling ends its
    // contacts without Exit events, and re-enabling inside a trigger enters again on the next Step.
    void SetEnabled(ColliderId id, bool enabled);
    bool IsEnabled(ColliderId id) const;
    // Changing the trigger flag or the layer ends, without Exit events, the contacts it no longer forms.
    void SetTrigger(ColliderId id, bool isTrigger);
    bool IsTrigger(ColliderId id) const;
    void SetLayer(ColliderId id, int layer);
    int Layer(ColliderId id) const;
    void SetUserData(ColliderId id, void* userData);
    void* UserData(ColliderId id) const;
    // World-space bounds of the collider's geometry (empty box at the origin for a stale id).
    Aabb Bounds(ColliderId id) const;

    // ---- layers

    // Whether colliders on two layers touch: used by character moves, rigid bodies and trigger
    // pairs (queries use their own mask). All pairs collide by default; symmetric.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;

    // ---- queries (no heap allocation once warm; rays starting inside a collider ignore it)

    // First hit along a ray; direction need not be unit length but must not be zero.
    bool RayCast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                 QueryFilter filter = {}) const;
    bool RayCast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity, QueryFilter filter = {}) const;
    // First hit on the segment from start to end; false when start == end.
    bool LineCast(Vector3 start, Vector3 end, RaycastHit& hit, QueryFilter filter = {}) const;
    bool LineCast(Vector3 start, Vector3 end, QueryFilter filter = {}) const;
    // Writes the ids of colliders touching the sphere into results (no particular order) and
    // returns how many were written; stops when results is full.
    int OverlapSphere(Vector3 center, float radius, std::span<ColliderId> results, QueryFilter filter = {}) const;
    // First collider the swept sphere touches. Colliders it overlaps at the origin are ignored.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, RaycastHit& hit,
                    QueryFilter filter = {}) const;

    // ---- character controller (colliders of kind CharacterCapsule)

    // Moves the capsule by displacement with collide-and-slide against solid, enabled colliders on
    // layers its layer collides with, stepping up ledges up to stepOffset and keeping the skin
    // width away from them. deltaTime (> 0) gives Velocity(); 0 leaves it zero. Returns what it
    // touched; calls the hit callback before returning. A disabled or stale capsule does nothing.
    CollisionFlags Move(ColliderId id, Vector3 displacement, float deltaTime = 0);
    // Set by the last Move: touched something below it.
    bool IsGrounded(ColliderId id) const;
    CollisionFlags LastCollisionFlags(ColliderId id) const;
    // The actual displacement of the last Move, and that divided by its deltaTime.
    Vector3 LastMoveDelta(ColliderId id) const;
    Vector3 CharacterVelocity(ColliderId id) const;
    void SetCharacterSettings(ColliderId id, const CharacterSettings& settings);
    CharacterSettings GetCharacterSettings(ColliderId id) const;
    // One callback for every capsule of this world (route by ControllerHit::controllerUserData).
    // Empty by default; replace with an empty function to stop.
    void SetControllerHitCallback(ControllerHitCallback callback);

    // ---- rigid bodies (any collider kind except CharacterCapsule)

    // Gives a collider a body; false (and a warning) for a character capsule or a stale id.
    // Replaces an existing body's settings. Pair with RemoveRigidBody or DestroyCollider.
    bool AddRigidBody(ColliderId id, const RigidBodyDef& def);
    // Removing the body ends, without Exit events, trigger contacts that needed it.
    void RemoveRigidBody(ColliderId id);
    bool HasRigidBody(ColliderId id) const;
    void SetKinematic(ColliderId id, bool isKinematic);
    void SetUseGravity(ColliderId id, bool useGravity);
    void SetVelocity(ColliderId id, Vector3 velocity);
    Vector3 Velocity(ColliderId id) const;
    // Forces accumulate until the next Step and are then cleared; impulses change velocity now.
    // Bodies hold their rotation (no angular motion), so the point versions act exactly as the
    // plain ones: the world point is accepted and ignored.
    void AddForce(ColliderId id, Vector3 force);
    void AddForceAtPosition(ColliderId id, Vector3 force, Vector3 point);
    void AddImpulse(ColliderId id, Vector3 impulse);
    void AddImpulseAtPosition(ColliderId id, Vector3 impulse, Vector3 point);
    // A dynamic body that stays nearly still for half a second (30 steps) sleeps and costs nothing
    // per Step. Forces, impulses, velocity or pose changes wake it, and so does any collider near it
    // moving, changing, or being disabled or destroyed (a floor taken away).
    bool IsSleeping(ColliderId id) const;
    void SetGravity(Vector3 gravity);  // default (0, -9.81, 0)
    Vector3 Gravity() const;

    // ---- step and contact events

    // Integrates dynamic bodies by dt (> 0) with collision against solid colliders, then finds the
    // trigger pairs (a trigger and any collider, one of them a character capsule or rigid body)
    // and compares them with the last Step's. Replaces Events().
    void Step(float dt);
    // Enter and Exit events of the last Step, each pair once. Valid until the next Step; ids in
    // it may have gone stale if the caller destroyed colliders since, so check IsValid.
    std::span<const ContactEvent> Events() const;

private:
    void WakeNear(uint32_t slot, const Aabb& before);

    std::unique_ptr<PhysicsInternal::WorldImpl> impl;
};

}  // namespace Engine
