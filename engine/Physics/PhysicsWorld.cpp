/*
 * Carries out the public operations of a physics world by resolving an id to a slot and editing
 * the WorldImpl records behind it. A stale id turns a change into a no-op and a read into a
 * default value. Changes to a collider's pose, shape or filtering wake the bodies near it, and
 * those that can break a trigger pair also drop it without an Exit event. Characters and bodies
 * sit in dense arrays linked both ways with their slots, so adding or removing one has to keep
 * both links right. Step moves the bodies first and then compares trigger pairs, leaving its
 * events readable until the next Step.
 */
#include "engine/Physics/PhysicsWorld.h"

#include <cassert>
#include <cmath>

#include "engine/Core/Log.h"
#include "engine/Physics/Internal/WorldImpl.h"

namespace Engine {

using PhysicsInternal::ColliderCold;
using PhysicsInternal::ColliderHot;
using PhysicsInternal::kNoIndex;
using PhysicsInternal::WorldImpl;

namespace {

// Shared by the whole process and not owned: SetCurrent only stores the pointer, and the
// destructor of the world it names clears it.
PhysicsWorld* currentWorld = nullptr;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quaternion q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Makes a shape usable whatever signs it came with: a box size of (-2, 1, 1) becomes (2, 1, 1). A
// direction of 5 is clamped to 2 where the assert is compiled out, and a character capsule is
// forced upright.
ColliderShape Sanitized(ColliderShape s) {
    s.boxSize = {std::fabs(s.boxSize.x), std::fabs(s.boxSize.y), std::fabs(s.boxSize.z)};
    s.radius = std::fabs(s.radius);
    s.height = std::fabs(s.height);
    assert(s.direction >= 0 && s.direction <= 2);
    s.direction = Mathf::Clamp(s.direction, 0, 2);
    if (s.kind == ShapeKind::CharacterCapsule) s.direction = 1;
    return s;
}

}  // namespace

// A collider changed, moved from `before`, or is about to go: bodies sleeping on or against it wake.
void PhysicsWorld::WakeNear(uint32_t slot, const Aabb& before) {
    // Callers change the slot first, so this is already the new box; the old one has to be saved
    // by them beforehand.
    const Aabb& now = impl->bounds[slot];
    impl->Wake(slot);
    // One box around both places: a collider moved from x 0..1 to x 5..6 wakes sleepers touching
    // 0..6. The old place matters because a body resting there may have lost its support.
    impl->WakeAround({Vector3::Min(before.min, now.min), Vector3::Max(before.max, now.max)});
}

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<WorldImpl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Keeps Current() from returning a destroyed world; another world that is current stays so.
    if (currentWorld == this) currentWorld = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return currentWorld; }
void PhysicsWorld::SetCurrent(PhysicsWorld* world) { currentWorld = world; }

// ---- colliders

ColliderId PhysicsWorld::CreateCollider(const ColliderDef& def) {
    assert(def.layer >= 0 && def.layer < kLayerCount);
    // Refused before a slot is taken, so a failed call changes nothing and returns the null id.
    if (!Finite(def.position) || !Finite(def.rotation) || !Finite(def.scale)) {
        Log::Warning("PhysicsWorld::CreateCollider: non-finite pose, no collider created");
        return {};
    }
    WorldImpl& w = *impl;
    uint32_t slot;
    if (!w.freeSlots.empty()) {
        // The slot freed last is reused first. Otherwise cold, hot and bounds grow together,
        // because one slot number indexes all three.
        slot = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        slot = uint32_t(w.cold.size());
        w.cold.emplace_back();
        w.hot.emplace_back();
        w.bounds.emplace_back();
        // A walk's stack holds at most the tree's depth plus one, and the depth is below the leaf count.
        if (w.stack.size() < w.cold.size() + 64) w.stack.resize(w.cold.size() * 2 + 64);
    }
    // Taken only after the arrays have grown, since emplace_back may move their elements.
    ColliderCold& c = w.cold[slot];
    ColliderHot& h = w.hot[slot];
    c.shape = Sanitized(def.shape);
    c.position = def.position;
    c.rotation = def.rotation.Normalized();
    c.scale = def.scale;
    // Makes ids of the slot's earlier colliders stale. A new slot starts at generation 1, and
    // 0xffffffff wraps to 1 instead of 0, which is reserved for the null id.
    c.generation = c.generation + 1 == 0 ? 1 : c.generation + 1;
    c.character = kNoIndex;
    c.body = kNoIndex;
    h.alive = true;
    h.enabled = def.enabled;
    h.trigger = def.isTrigger;
    h.layer = uint8_t(Mathf::Clamp(def.layer, 0, kLayerCount - 1));
    // The layer as a mask bit, kept beside layer so that query filters need no shift; the two must
    // change together.
    h.layerBit = 1u << h.layer;
    h.mover = false;
    h.userData = def.userData;
    // Builds from the cold data, so shape, position, rotation and scale have to be set by now.
    w.RebuildShape(slot);
    if (c.shape.kind == ShapeKind::CharacterCapsule) {
        PhysicsInternal::CharacterState state;
        state.slot = slot;
        // The index is read before push_back, so it names the record about to be added. The record
        // points back through state.slot.
        c.character = uint32_t(w.characters.size());
        w.characters.push_back(state);
        h.mover = true;
    }
    ++w.liveCount;
    w.TreeInsert(slot);
    return w.IdOf(slot);
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    WorldImpl& w = *impl;
    int s = w.ResolveSlot(id);
    if (s < 0) return;
    uint32_t slot = uint32_t(s);
    // Drops the slot's pairs without events, so destroying a collider inside a trigger produces no
    // Exit.
    w.DropContacts(slot, true);
    // Nothing moved, so the same box serves as before and now. It has to happen while the slot's
    // bounds are still its own.
    WakeNear(slot, w.bounds[slot]);
    // Resolves the id again, so it has to run before the slot is reset below.
    RemoveRigidBody(id);
    ColliderCold& c = w.cold[slot];
    if (c.character != kNoIndex) {
        uint32_t i = c.character;
        // Removal by moving the last record into the gap: removing index 0 of three puts the third
        // at 0 and repoints its slot to 0. If the removed record is itself the last, the next line
        // writes i into this slot's own link, so kNoIndex must be stored after that.
        w.characters[i] = w.characters.back();
        w.cold[w.characters[i].slot].character = i;
        w.characters.pop_back();
        c.character = kNoIndex;
    }
    // The Bullet world holds a plain pointer to the object, and the object one to its shape, hence
    // the order: unregister, delete the object, delete the shape.
    w.world.removeCollisionObject(c.object);
    delete c.object;
    delete c.bulletShape;
    c.object = nullptr;
    c.bulletShape = nullptr;
    // Clears alive, so queries reject the slot even if the query tree still lists it. The cold
    // record keeps its generation for the next collider to advance.
    w.hot[slot] = ColliderHot{};
    w.freeSlots.push_back(slot);
    --w.liveCount;
    w.TreeRemove(slot);
}

bool PhysicsWorld::IsValid(ColliderId id) const { return impl->ResolveSlot(id) >= 0; }
int PhysicsWorld::ColliderCount() const { return impl->liveCount; }

void PhysicsWorld::SetPose(ColliderId id, Vector3 position, Quaternion rotation, Vector3 scale) {
    int s = impl->ResolveSlot(id);
    if (s < 0) return;
    assert(Finite(position) && Finite(rotation) && Finite(scale));
    if (!Finite(position) || !Finite(rotation) || !Finite(scale)) return;
    ColliderCold& c = impl->cold[s];
    // An exact comparison: the costlier shape rebuild runs only if the scale differs in some
    // component. RebuildShape also refreshes the pose, so one of the two calls is enough.
    bool rescaled = !(c.scale == scale);
    // A copy, not a reference, because the refresh overwrites this entry.
    const Aabb before = impl->bounds[s];
    c.position = position;
    c.rotation = rotation.Normalized();
    c.scale = scale;
    if (rescaled) impl->RebuildShape(uint32_t(s));
    else impl->RefreshPose(uint32_t(s));
    // Runs even if the pose is unchanged, so calling SetPose every frame keeps the collider's body
    // awake.
    WakeNear(uint32_t(s), before);
}

Vector3 PhysicsWorld::Position(ColliderId id) const {
    int s = impl->ResolveSlot(id);
    return s < 0 ? Vector3{} : impl->cold[s].position;
}

Quaternion PhysicsWorld::Rotation(ColliderId id) const {
    int s = impl->ResolveSlot(id);
    return s < 0 ? Quaternion{} : impl->cold[s].rotation;
}

Vector3 PhysicsWorld::Scale(ColliderId id) const {
    int s = impl->ResolveSlot(id);
    // A stale id gives a scale of one, not zero, so multiplying by the result changes nothing.
    return s < 0 ? Vector3::One() : impl->cold[s].scale;
}

void PhysicsWorld::SetShape(ColliderId id, const ColliderShape& shape) {
    int s = impl->ResolveSlot(id);
    if (s < 0) return;
    ColliderCold& c = impl->cold[s];
    bool wasCharacter = c.shape.kind == ShapeKind::CharacterCapsule;
    // The record in characters is created only by CreateCollider, so a kind change here would
    // leave a capsule without one, or a record without a capsule.
    if (wasCharacter != (shape.kind == ShapeKind::CharacterCapsule)) {
        Log::Warning("PhysicsWorld::SetShape: a collider cannot become or stop being a character capsule");
        return;
    }
    const Aabb before = impl->bounds[s];
    c.shape = Sanitized(shape);
    impl->RebuildShape(uint32_t(s));
    WakeNear(uint32_t(s), before);
}

ColliderShape PhysicsWorld::Shape(ColliderId id) const {
    int s = impl->ResolveSlot(id);
    return s < 0 ? ColliderShape{} : impl->cold[s].shape;
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    int s = impl->ResolveSlot(id);
    // Setting the current value again returns early and so wakes nothing.
    if (s < 0 || impl->hot[s].enabled == enabled) return;
    impl->hot[s].enabled = enabled;
    // Only disabling can break an existing pair; new ones are found by the next Step.
    if (!enabled) impl->DropContacts(uint32_t(s), false);
    WakeNear(uint32_t(s), impl->bounds[s]);
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
    int s = impl->ResolveSlot(id);
    return s >= 0 && impl->hot[s].enabled;
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
    int s = impl->ResolveSlot(id);
    if (s < 0 || impl->hot[s].trigger == isTrigger) return;
    impl->hot[s].trigger = isTrigger;
    // Needed in both directions, since either change can make a pair that was allowed no longer
    // so.
    impl->DropContacts(uint32_t(s), false);
    WakeNear(uint32_t(s), impl->bounds[s]);
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    int s = impl->ResolveSlot(id);
    return s >= 0 && impl->hot[s].trigger;
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    assert(layer >= 0 && layer < kLayerCount);
    int s = impl->ResolveSlot(id);
    // An out-of-range layer is ignored here, whereas CreateCollider clamps it.
    if (s < 0 || layer < 0 || layer >= kLayerCount) return;
    impl->hot[s].layer = uint8_t(layer);
    impl->hot[s].layerBit = 1u << layer;
    impl->DropContacts(uint32_t(s), false);
    WakeNear(uint32_t(s), impl->bounds[s]);
}

int PhysicsWorld::Layer(ColliderId id) const {
    int s = impl->ResolveSlot(id);
    return s < 0 ? 0 : impl->hot[s].layer;
}

void PhysicsWorld::SetUserData(ColliderId id, void* userData) {
    int s = impl->ResolveSlot(id);
    if (s >= 0) impl->hot[s].userData = userData;
}

void* PhysicsWorld::UserData(ColliderId id) const {
    int s = impl->ResolveSlot(id);
    return s < 0 ? nullptr : impl->hot[s].userData;
}

Aabb PhysicsWorld::Bounds(ColliderId id) const {
    int s = impl->ResolveSlot(id);
    // Computed from the geometry at the time of the call, not read from the cached bounds.
    return s < 0 ? Aabb{} : PhysicsInternal::ShapeBounds(impl->hot[s].geometry);
}

// ---- layers

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    assert(layerA >= 0 && layerA < kLayerCount && layerB >= 0 && layerB < kLayerCount);
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return;
    // Row a holds one bit per layer that a collides with, and both rows are written to keep the
    // matrix symmetric: for layers 2 and 5, bit 5 of row 2 and bit 2 of row 5. If both layers are
    // the same, one bit is written twice, which does no harm.
    uint32_t* m = impl->layerMatrix;
    if (collide) {
        m[layerA] |= 1u << layerB;
        m[layerB] |= 1u << layerA;
    } else {
        m[layerA] &= ~(1u << layerB);
        m[layerB] &= ~(1u << layerA);
        impl->DropDisallowedContacts();
    }
    // Sleeping bodies are skipped by Step, so one whose floor has just stopped colliding would
    // otherwise hang in place.
    impl->WakeAll();
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    // Checked before the lookup, which indexes the matrix with one layer and shifts by the other.
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
    return impl->LayersCollide(layerA, layerB);
}

// ---- character controller

CollisionFlags PhysicsWorld::Move(ColliderId id, Vector3 displacement, float deltaTime) {
    int s = impl->ResolveSlot(id);
    // Only character capsules have a record to move; other colliders return None and stay where
    // they are.
    if (s < 0 || impl->cold[s].character == kNoIndex) return CollisionFlags::None;
    assert(Finite(displacement) && std::isfinite(deltaTime) && deltaTime >= 0);
    if (!Finite(displacement)) return CollisionFlags::None;
    return PhysicsInternal::MoveCharacter(*impl, uint32_t(s), displacement, deltaTime);
}

namespace {
// The pointer leads into the characters vector, so creating or destroying a character can
// invalidate it. Use it at once and don't store it.
const PhysicsInternal::CharacterState* FindCharacter(const WorldImpl& w, ColliderId id) {
    int s = w.ResolveSlot(id);
    if (s < 0 || w.cold[s].character == kNoIndex) return nullptr;
    return &w.characters[w.cold[s].character];
}
}  // namespace

bool PhysicsWorld::IsGrounded(ColliderId id) const {
    auto* c = FindCharacter(*impl, id);
    // Reads the stored flags and tests nothing anew. A new character has None and so is not
    // grounded.
    return c && HasFlag(c->flags, CollisionFlags::Below);
}

CollisionFlags PhysicsWorld::LastCollisionFlags(ColliderId id) const {
    auto* c = FindCharacter(*impl, id);
    return c ? c->flags : CollisionFlags::None;
}

Vector3 PhysicsWorld::LastMoveDelta(ColliderId id) const {
    auto* c = FindCharacter(*impl, id);
    return c ? c->lastDelta : Vector3{};
}

Vector3 PhysicsWorld::CharacterVelocity(ColliderId id) const {
    auto* c = FindCharacter(*impl, id);
    return c ? c->velocity : Vector3{};
}

void PhysicsWorld::SetCharacterSettings(ColliderId id, const CharacterSettings& settings) {
    // The lookup is shared with the const getters; the cast is valid because the record belongs to
    // this non-const world.
    auto* c = const_cast<PhysicsInternal::CharacterState*>(FindCharacter(*impl, id));
    if (!c) return;
    assert(settings.skinWidth >= 0 && settings.stepOffset >= 0 && settings.slopeLimit >= 0);
    c->settings = settings;
    // A negative width becomes 0, which means the automatic width and not a missing gap. Below, a
    // slope limit of 120 becomes 90 and an iteration count of 0 becomes 1.
    c->settings.skinWidth = std::max(0.0f, settings.skinWidth);
    c->settings.stepOffset = std::max(0.0f, settings.stepOffset);
    c->settings.slopeLimit = Mathf::Clamp(settings.slopeLimit, 0.0f, 90.0f);
    c->settings.maxIterations = Mathf::Clamp(settings.maxIterations, 1, 8);
}

CharacterSettings PhysicsWorld::GetCharacterSettings(ColliderId id) const {
    auto* c = FindCharacter(*impl, id);
    return c ? c->settings : CharacterSettings{};
}

void PhysicsWorld::SetControllerHitCallback(ControllerHitCallback callback) { impl->hitCallback = std::move(callback); }

// ---- rigid bodies

bool PhysicsWorld::AddRigidBody(ColliderId id, const RigidBodyDef& def) {
    WorldImpl& w = *impl;
    int s = w.ResolveSlot(id);
    if (s < 0 || w.cold[s].character != kNoIndex) {
        Log::Warning("PhysicsWorld::AddRigidBody: ", s < 0 ? "stale collider id" : "character capsules take no body");
        return false;
    }
    assert(def.mass > 0);
    RigidBodyDef d = def;
    // AddImpulse divides by the mass, so zero, negative and NaN values fall back to 1.
    d.mass = def.mass > 0 ? def.mass : 1.0f;
    ColliderCold& c = w.cold[s];
    if (c.body == kNoIndex) {
        c.body = uint32_t(w.bodies.size());
        w.bodies.push_back({uint32_t(s), d, {}});
        w.hot[s].mover = true;
    } else {
        // A second call replaces the whole definition, live velocity included, but keeps the
        // record and the force gathered so far.
        w.bodies[c.body].def = d;
        w.Wake(uint32_t(s));
    }
    return true;
}

void PhysicsWorld::RemoveRigidBody(ColliderId id) {
    WorldImpl& w = *impl;
    int s = w.ResolveSlot(id);
    if (s < 0 || w.cold[s].body == kNoIndex) return;
    uint32_t i = w.cold[s].body;
    // Wake finds the body through the slot's link, so it comes before the record is replaced.
    w.Wake(uint32_t(s));
    // Same move of the last record into the gap as for characters, with the slot's own link
    // cleared after it for the same reason.
    w.bodies[i] = w.bodies.back();
    w.cold[w.bodies[i].slot].body = i;
    w.bodies.pop_back();
    w.cold[s].body = kNoIndex;
    w.hot[s].mover = false;
    // The mover flag is cleared first because DropContacts checks each pair against the slot's
    // present state.
    w.DropContacts(uint32_t(s), false);
}

namespace {
// Const getters can call this too, as the constness of PhysicsWorld does not extend to what impl
// points to. Adding or removing a body can invalidate the pointer.
PhysicsInternal::BodyState* FindBody(WorldImpl& w, ColliderId id) {
    int s = w.ResolveSlot(id);
    if (s < 0 || w.cold[s].body == kNoIndex) return nullptr;
    return &w.bodies[w.cold[s].body];
}
}  // namespace

bool PhysicsWorld::HasRigidBody(ColliderId id) const { return FindBody(*impl, id) != nullptr; }

void PhysicsWorld::SetKinematic(ColliderId id, bool isKinematic) {
    if (auto* b = FindBody(*impl, id)) {
        b->def.isKinematic = isKinematic;
        impl->Wake(b->slot);
    }
}

void PhysicsWorld::SetUseGravity(ColliderId id, bool useGravity) {
    if (auto* b = FindBody(*impl, id)) {
        b->def.useGravity = useGravity;
        impl->Wake(b->slot);
    }
}

void PhysicsWorld::SetVelocity(ColliderId id, Vector3 velocity) {
    if (auto* b = FindBody(*impl, id)) {
        b->def.velocity = velocity;
        impl->Wake(b->slot);
    }
}

Vector3 PhysicsWorld::Velocity(ColliderId id) const {
    auto* b = FindBody(*impl, id);
    return b ? b->def.velocity : Vector3{};
}

void PhysicsWorld::AddForce(ColliderId id, Vector3 force) {
    if (auto* b = FindBody(*impl, id)) {
        // Forces add up and leave the velocity alone for now: calls with 3 and 4 along one axis
        // store 7 more for Step to work with.
        b->force += force;
        impl->Wake(b->slot);
    }
}

// The point is ignored because rotation is held: a force away from the centre has no turning
// effect here.
void PhysicsWorld::AddForceAtPosition(ColliderId id, Vector3 force, Vector3 /*point*/) { AddForce(id, force); }

void PhysicsWorld::AddImpulse(ColliderId id, Vector3 impulse) {
    auto* b = FindBody(*impl, id);
    if (b && !b->def.isKinematic) {
        // Changes the velocity at once, without waiting for Step: an impulse of 10 on a mass of 2
        // adds 5. Kinematic bodies ignore it and are not woken.
        b->def.velocity += impulse / b->def.mass;
        impl->Wake(b->slot);
    }
}

void PhysicsWorld::AddImpulseAtPosition(ColliderId id, Vector3 impulse, Vector3 /*point*/) { AddImpulse(id, impulse); }

bool PhysicsWorld::IsSleeping(ColliderId id) const {
    auto* b = FindBody(*impl, id);
    return b && b->asleep;
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    impl->gravity = gravity;
    impl->WakeAll();
}
Vector3 PhysicsWorld::Gravity() const { return impl->gravity; }

// ---- step and contact events

void PhysicsWorld::Step(float dt) {
    assert(std::isfinite(dt) && dt > 0);
    // Cleared before dt is checked, so a Step rejected for its dt also leaves no events from the
    // one before.
    impl->events.clear();
    if (!(dt > 0)) return;
    PhysicsInternal::IntegrateBodies(*impl, dt);
    // Reinserts one leaf of Bullet's dynamic tree per Step, spreading the cost of keeping it well
    // shaped while bodies move. This affects how fast walks are, not what they find.
    impl->broadphase.m_sets[0].optimizeIncremental(1);
    // Comes after the integration so that events describe where the bodies ended up in this Step.
    PhysicsInternal::UpdateContacts(*impl);
}

// A view into the world's own vector, which the next Step clears and refills; copy the events to
// keep them longer.
std::span<const ContactEvent> PhysicsWorld::Events() const { return impl->events; }

}  // namespace Engine
