// The character capsule's collide-and-slide move, in three passes as PhysX's controller does it:
// up (the caller's rise plus the step offset), sideways (sliding along walls, climbing walkable
// slopes), and down (the caller's fall plus the step offset back). Rejected: one combined slide,
// which lets the round bottom of the capsule ride up ledges of any height.
#include <array>
#include <cmath>

#include "engine/Physics/Internal/WorldImpl.h"

namespace Engine::PhysicsInternal {
namespace {

enum class Pass { Up, Side, Down };

struct Motor {
    WorldImpl& w;
    uint32_t slot;
    float skin;
    float stepOffset;
    float cosSlope;
    int maxIterations;
    float groundY;  // the ground under the capsule when the move began: its lowest point less the skin
    bool stepping = false;
    bool blockedWhileStepping = false;
    CollisionFlags flags = CollisionFlags::None;
    std::array<ControllerHit, 16> hits{};
    size_t hitCount = 0;
    Vector3 moveDirection{};
    float moveLength = 0;

    void Record(const SweepHit& hit, Vector3 direction) {
        ColliderId other = w.IdOf(hit.slot);
        for (size_t i = 0; i < hitCount; ++i)
            if (hits[i].collider == other) return;
        if (hitCount == hits.size()) return;
        ControllerHit& h = hits[hitCount++];
        h.controller = w.IdOf(slot);
        h.collider = other;
        h.controllerUserData = w.hot[slot].userData;
        h.colliderUserData = w.hot[hit.slot].userData;
        h.point = hit.point;
        h.normal = hit.normal;
        h.moveDirection = direction;
        h.moveLength = moveLength;
    }

    // The touched surface's own normal: the contact normal of a round capsule on an edge leans
    // towards the capsule, so a short analytic ray just past the contact finds the face instead.
    Vector3 SurfaceNormal(const SweepHit& hit, Vector3 c) const {
        Vector3 out = Vector3{hit.point.x - c.x, 0, hit.point.z - c.z}.Normalized();
        Vector3 probe = hit.point + out * 0.01f + Vector3{0, 0.05f, 0};
        ShapeHit face;
        if (RayShape(w.hot[hit.slot].geometry, probe, Vector3::Down(), 0.1f, face)) return face.normal;
        return hit.normal;
    }

    // A slope no steeper than the limit; an edge only when it is no higher than the step offset.
    bool Walkable(const SweepHit& hit, Vector3 c) const {
        Vector3 surface = SurfaceNormal(hit, c);
        if (surface.y < cosSlope - 1e-4f) return false;
        bool edge = Vector3::Dot(surface, hit.normal) < 0.999f;
        return !edge || hit.point.y <= groundY + stepOffset + 1e-3f;
    }

    // Sweeps the centre c by move, sliding along what it touches.
    void Slide(Vector3& c, Vector3 move, Pass pass) {
        const Vector3 intended = move;
        Vector3 planes[3];
        int planeCount = 0;
        for (int iteration = 0; iteration < maxIterations; ++iteration) {
            float length = move.Magnitude();
            if (length < 1e-6f) return;
            Vector3 dir = move / length;
            SweepHit hit;
            if (!w.Sweep(slot, c, dir, length + skin, hit)) {
                c += move;
                return;
            }
            // Back off so the gap is the skin along the normal, not along the sweep (at most 5 skins).
            float approach = std::max(-Vector3::Dot(dir, hit.normal), 0.2f);
            // Going down, a capsule nearer the ground than the skin also rises back to it.
            float travel = Mathf::Clamp(hit.distance - skin / approach, pass == Pass::Down ? -skin : 0.0f, length);
            c += dir * travel;
            Record(hit, dir);
            Vector3 n = hit.normal;
            bool walkable = Walkable(hit, c);
            if (pass == Pass::Up) {
                flags |= CollisionFlags::Above;
                return;
            }
            if (pass == Pass::Down) {
                flags |= n.y > 0.05f ? CollisionFlags::Below : CollisionFlags::Sides;
                if (walkable) return;
            } else if (walkable) {
                flags |= CollisionFlags::Below;
            } else {
                // A wall or a ledge too tall to climb: slide horizontally around it, never up it.
                bool ceiling = n.y < -0.05f && hit.point.y > c.y + w.hot[slot].geometry.halfSegment;
                flags |= ceiling ? CollisionFlags::Above : CollisionFlags::Sides;
                if (stepping) blockedWhileStepping = true;
                Vector3 flat{n.x, 0, n.z};
                if (flat.SqrMagnitude() < 1e-8f) return;
                n = flat.Normalized();
            }
            Vector3 rest = dir * (length - travel);
            float into = Vector3::Dot(rest, n);
            if (into < 0) rest -= n * into;
            for (int i = 0; i < planeCount; ++i) {
                if (Vector3::Dot(rest, planes[i]) >= -1e-6f) continue;
                // Wedged between two planes: only their crease is free.
                if (planeCount >= 2) return;
                Vector3 crease = Vector3::Cross(planes[i], n).Normalized();
                rest = crease * Vector3::Dot(rest, crease);
                break;
            }
            if (planeCount < 3) planes[planeCount++] = n;
            if (Vector3::Dot(rest, intended) <= 0) return;
            move = rest;
        }
    }
};

// One attempt at the three passes from c; stepping raises by the step offset first.
void Passes(Motor& m, Vector3& c, Vector3 displacement, bool stepping, bool wasGrounded) {
    m.stepping = stepping;
    Vector3 horizontal{displacement.x, 0, displacement.z};
    float rise = std::max(displacement.y, 0.0f);
    float stepRise = 0;
    if (rise > 0 || stepping) {
        float before = c.y;
        m.Slide(c, Vector3{0, rise + (stepping ? m.stepOffset : 0.0f), 0}, Pass::Up);
        if (stepping) stepRise = c.y - before;
        if (!(displacement.y > 0)) m.flags = m.flags & ~CollisionFlags::Above;
    }
    m.Slide(c, horizontal, Pass::Side);
    float fall = std::max(-displacement.y, 0.0f) + stepRise;
    if (fall > 0) m.Slide(c, Vector3{0, -fall, 0}, Pass::Down);
    if (wasGrounded && displacement.y <= 0 && !HasFlag(m.flags, CollisionFlags::Below) && m.stepOffset > 0) {
        // Walking down a ramp or a stair: snap to ground within the step offset, if there is any.
        SweepHit hit;
        if (m.w.Sweep(m.slot, c, Vector3::Down(), m.stepOffset + m.skin, hit) && m.Walkable(hit, c)) {
            c.y -= std::max(0.0f, hit.distance - m.skin / std::max(hit.normal.y, 0.2f));
            m.Record(hit, Vector3::Down());
            m.flags |= CollisionFlags::Below;
        }
    }
}

}  // namespace

CollisionFlags MoveCharacter(WorldImpl& w, uint32_t slot, Vector3 displacement, float deltaTime) {
    CharacterState& state = w.characters[w.cold[slot].character];
    if (!w.hot[slot].enabled) return CollisionFlags::None;
    const WorldShape& g = w.hot[slot].geometry;
    const CharacterSettings& s = state.settings;
    float skin = s.skinWidth > 0 ? s.skinWidth : 0.08f * g.radius;
    skin = std::max(skin, 1e-3f);
    Motor m{w, slot, skin, s.stepOffset, std::cos(s.slopeLimit * Mathf::Deg2Rad), s.maxIterations,
            g.center.y - g.halfSegment - g.radius - skin};
    m.moveLength = displacement.Magnitude();
    m.moveDirection = m.moveLength > 0 ? displacement / m.moveLength : Vector3{};

    const Vector3 start = g.center;
    const Vector3 free = start + w.Depenetrate(slot, start);
    Vector3 c = free;
    bool wasGrounded = HasFlag(state.flags, CollisionFlags::Below);
    bool stepping = wasGrounded && displacement.y <= 0 &&
                    displacement.x * displacement.x + displacement.z * displacement.z > 1e-12f && s.stepOffset > 0;
    Passes(m, c, displacement, stepping, wasGrounded);
    if (m.blockedWhileStepping) {
        // Raised, the capsule met something too tall to climb: the step was no use, and its round
        // bottom would end nearer that wall than walking reaches. Walk instead.
        m.flags = CollisionFlags::None;
        m.hitCount = 0;
        c = free;
        Passes(m, c, displacement, false, wasGrounded);
    }
    w.SetCenter(slot, c);
    state.flags = m.flags;
    state.lastDelta = c - start;
    state.velocity = deltaTime > 0 ? state.lastDelta / deltaTime : Vector3{};
    CollisionFlags result = m.flags;
    // The hits live in m, so a callback may move this or another capsule.
    if (w.hitCallback)
        for (size_t i = 0; i < m.hitCount; ++i) w.hitCallback(m.hits[i]);
    return result;
}

}  // namespace Engine::PhysicsInternal
