/*
 * Answers ray, swept-sphere and overlap questions about one WorldShape at a time, and supplies the
 * bounds and the cheap cull used before heavier tests. The public functions pick a routine by
 * shape kind. Boxes are solved in their own frame, round shapes in world space and in double. A
 * swept sphere becomes a ray against the shape grown by the sphere's radius, and for a box that
 * grown shape is pieced together from boxes and capsules. Nothing is kept between calls, and a hit
 * is written only when the function returns true.
 */
#include "engine/Physics/Internal/Geometry.h"

#include <cmath>

namespace Engine::PhysicsInternal {
namespace {

// Slab test of a ray against the box |p_i| <= h_i in the box's own frame. Gives the entry
// distance and the entered face; false when it misses, starts inside, or enters past maxT.
bool RayLocalBox(const float lo[3], const float ld[3], const float h[3], float maxT, float& tEnter, int& axis,
                 float& sign) {
    // tEnter is the latest entry over the three slabs and tExit the earliest exit, so the ray is
    // inside the box only between them. Starting tExit at maxT makes an entry past maxT fail the
    // same comparison as a miss. With lo = (-5,0,0), ld = (1,0,0) and h = (1,1,1), x gives 4 and
    // 6, so tEnter = 4, axis = 0 and sign = -1.
    tEnter = -kInfinity;
    float tExit = maxT;
    axis = -1;
    sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab never crosses its faces, and dividing by ld[i] would blow
        // up. It either lies between them all along or misses the box.
        if (std::fabs(ld[i]) < 1e-12f) {
            if (std::fabs(lo[i]) > h[i]) return false;
            continue;
        }
        float inv = 1.0f / ld[i];
        float t1 = (-h[i] - lo[i]) * inv;
        float t2 = (h[i] - lo[i]) * inv;
        float tNear = t1 < t2 ? t1 : t2;
        float tFar = t1 < t2 ? t2 : t1;
        if (tNear > tEnter) {
            tEnter = tNear;
            axis = i;
            // The entered face looks back at the caster, so its normal opposes the direction on
            // this axis. On a tie between axes the lower index keeps the face.
            sign = ld[i] > 0 ? -1.0f : 1.0f;
        }
        if (tFar < tExit) tExit = tFar;
        if (tEnter > tExit) return false;
    }
    // A negative entry means the ray starts inside the box or has already left it. axis stays -1
    // when the direction is zero on all three axes.
    return axis >= 0 && tEnter >= 0;
}

// Projects onto the shape's axes, which must be orthonormal for lengths to survive; then a
// distance found in the local frame is the world distance too. It only rotates, so for a point the
// caller subtracts the centre first.
void ToLocal(const WorldShape& s, Vector3 p, float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = Vector3::Dot(p, s.axis[i]);
}

Vector3 FromLocal(const WorldShape& s, Vector3 v) { return s.axis[0] * v.x + s.axis[1] * v.y + s.axis[2] * v.z; }

bool RayBox(const WorldShape& s, Vector3 origin, Vector3 direction, float maxT, ShapeHit& hit) {
    float lo[3], ld[3];
    ToLocal(s, origin - s.center, lo);
    ToLocal(s, direction, ld);
    const float h[3] = {s.halfExtents.x, s.halfExtents.y, s.halfExtents.z};
    float t, sign;
    int axis;
    if (!RayLocalBox(lo, ld, h, maxT, t, axis, sign)) return false;
    hit.t = t;
    hit.normal = s.axis[axis] * sign;
    return true;
}

// Swept sphere against a box: the ray against the box rounded by sweepRadius, in the box's frame.
bool SphereCastBox(const WorldShape& s, Vector3 origin, float radius, Vector3 direction, float maxT, ShapeHit& hit) {
    // The box is centred and axis-aligned in this frame, so symmetry about the origin does the
    // rest; only the final normal is turned back to world space.
    float lo[3], ld[3];
    ToLocal(s, origin - s.center, lo);
    ToLocal(s, direction, ld);
    const float h[3] = {s.halfExtents.x, s.halfExtents.y, s.halfExtents.z};
    // Squared distance from the sphere's centre to the box, adding up only the axes on which it
    // lies outside.
    float outside = 0;
    for (int i = 0; i < 3; ++i) {
        float d = std::fabs(lo[i]) - h[i];
        if (d > 0) outside += d * d;
    }
    // An overlapping or just touching start is a miss. The piecewise search below also relies on
    // this: each piece ignores a ray that starts inside it, so the start has to be outside the
    // whole rounded box for the nearest piece to be the true first hit.
    if (outside <= radius * radius) return false;

    // The sharp-cornered grown box contains the rounded one, so missing it from outside settles
    // the matter. Entering it is a true hit only where the two surfaces coincide, over the flat
    // faces.
    const float grown[3] = {h[0] + radius, h[1] + radius, h[2] + radius};
    float t, sign;
    int axis;
    float tEnter;
    bool entersGrown = RayLocalBox(lo, ld, grown, maxT, tEnter, axis, sign);
    if (!entersGrown) {
        // A start inside the grown box (in an edge or corner region) still may hit; a miss of it from
        // outside may not.
        bool insideGrown = std::fabs(lo[0]) <= grown[0] && std::fabs(lo[1]) <= grown[1] && std::fabs(lo[2]) <= grown[2];
        if (!insideGrown) return false;
    } else {
        int outAxes = 0;
        for (int i = 0; i < 3; ++i) {
            float p = lo[i] + ld[i] * tEnter;
            if (std::fabs(p) > h[i]) ++outAxes;
        }
        // Beyond h on one axis at most, the entry point lies on a flat face. With h = 1 and radius
        // 0.5, entering at (-1.5, 0.2, 0) is a face hit; entering at (-1.5, 1.3, 0) is beyond on
        // two axes, where the edge is rounded, so the search goes on.
        if (outAxes <= 1) {
            hit.t = tEnter;
            Vector3 n{};
            n[axis] = sign;
            hit.normal = FromLocal(s, n);
            return true;
        }
    }
    // The rounded box is the union of three slabs (the box grown along one axis) and twelve edge
    // capsules, so its first hit is the nearest of theirs. Rejected: Voronoi-region shortcuts,
    // which miss grazing rays that pass a corner into a neighbouring edge region.
    float best = maxT;
    // best doubles as the maxT handed to each later piece, so a piece can only replace the result
    // with a hit no farther away.
    bool found = false;
    Vector3 bestNormal{};
    for (int i = 0; i < 3; ++i) {
        float slab[3] = {h[0], h[1], h[2]};
        slab[i] += radius;
        if (RayLocalBox(lo, ld, slab, best, t, axis, sign) && t <= best) {
            best = t;
            found = true;
            bestNormal = Vector3{};
            bestNormal[axis] = sign;
        }
    }
    const Vector3 localOrigin{lo[0], lo[1], lo[2]};
    const Vector3 localDirection{ld[0], ld[1], ld[2]};
    // For each edge direction k, the two bits of corner pick the signs on the other two axes,
    // giving four parallel edges: corner 1 is +h on i and -h on j. The capsules' caps also cover
    // the box's rounded corners.
    for (int k = 0; k < 3; ++k) {
        int i = (k + 1) % 3, j = (k + 2) % 3;
        Vector3 edgeAxis{};
        edgeAxis[k] = 1;
        for (int corner = 0; corner < 4; ++corner) {
            Vector3 c{};
            c[i] = (corner & 1) ? h[i] : -h[i];
            c[j] = (corner & 2) ? h[j] : -h[j];
            ShapeHit edgeHit;
            if (RayCapsule(c, edgeAxis, h[k], radius, localOrigin, localDirection, best, edgeHit) && edgeHit.t <= best) {
                best = edgeHit.t;
                found = true;
                bestNormal = edgeHit.normal;
            }
        }
    }
    if (!found) return false;
    hit.t = best;
    hit.normal = FromLocal(s, bestNormal);
    return true;
}

}  // namespace

// Rays against round shapes work in double: a grazing hit divides by the small square root of the
// closest-approach margin, and float rounding of a far origin then costs 1e-4 in the distance.
namespace {

struct D3 {
    double x, y, z;
    D3(Vector3 v) : x(v.x), y(v.y), z(v.z) {}
    D3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    D3 operator-(D3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    D3 operator+(D3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    D3 operator*(double s) const { return {x * s, y * s, z * s}; }
    Vector3 ToFloat() const { return {float(x), float(y), float(z)}; }
};
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A float unit vector is unit only to 1e-7, which a grazing hit also amplifies.
D3 Unit(D3 v) { return v * (1.0 / std::sqrt(Dot(v, v))); }

// Works from q, the offset of the ray's closest approach to the centre, instead of subtracting two
// large squares as the textbook discriminant does. h2 is then the squared half chord. With radius
// 1 and an origin 5 units before the centre on a central ray, b = -5, h2 = 1 and t = 4. An origin
// inside or on the sphere, or a ray heading away, misses.
bool RaySphereD(D3 center, double radius, D3 origin, D3 direction, float maxT, ShapeHit& hit) {
    direction = Unit(direction);
    D3 m = origin - center;
    double r2 = radius * radius;
    double c = Dot(m, m) - r2;
    if (c <= 0) return false;
    double b = Dot(m, direction);
    if (b > 0) return false;
    D3 q = m - direction * b;
    double h2 = r2 - Dot(q, q);
    if (h2 < 0) return false;
    double t = -b - std::sqrt(h2);
    if (t < 0 || t > maxT) return false;
    hit.t = float(t);
    hit.normal = (m + direction * t).ToFloat().Normalized();
    return true;
}

}  // namespace

bool RaySphere(Vector3 center, float radius, Vector3 origin, Vector3 direction, float maxT, ShapeHit& hit) {
    return RaySphereD(center, radius, origin, direction, maxT, hit);
}

bool RayCapsule(Vector3 center, Vector3 axis, float halfSegment, float radius, Vector3 origin, Vector3 direction,
                float maxT, ShapeHit& hit) {
    // Splits origin and direction into parts along the axis (mu, du) and across it (mp, dp). The
    // across part is a ray against a circle, which gives the entry into the endless cylinder; the
    // along part tells whether that entry lies between the cap centres.
    const D3 c = center, u = Unit(axis), d = Unit(direction);
    D3 m = D3(origin) - c;
    double mu = Dot(m, u), du = Dot(d, u);
    D3 mp = m - u * mu, dp = d - u * du;
    double a = Dot(dp, dp), r2 = double(radius) * radius;
    // a is the squared sine of the angle to the axis, so here the ray runs practically parallel
    // and tc would divide by nearly zero. Such a ray can only enter through the cap facing it,
    // provided it runs within the radius of the axis.
    if (a < 1e-12) {
        if (Dot(mp, mp) > r2) return false;
        return RaySphereD(c + u * (du > 0 ? -halfSegment : halfSegment), radius, origin, d, maxT, hit);
    }
    double tc = -Dot(mp, dp) / a;
    D3 q = mp + dp * tc;
    double h2 = r2 - Dot(q, q);
    if (h2 < 0) return false;
    double t = tc - std::sqrt(h2 / a);
    double y = mu + du * t;
    if (std::fabs(y) <= halfSegment) {
        // A negative t means the cylinder was entered behind the origin. The capsule is convex, so
        // the ray is now inside it or past it and cannot hit it again.
        if (t < 0 || t > maxT) return false;
        hit.t = float(t);
        hit.normal = (mp + dp * t).ToFloat().Normalized();
        return true;
    }
    // Entry beyond a segment end leaves only that end's cap to hit first. With halfSegment 1, an
    // entry at y = 1.4 goes on to the sphere around +1.
    return RaySphereD(c + u * (y > 0 ? halfSegment : -halfSegment), radius, origin, d, maxT, hit);
}

bool RayShape(const WorldShape& shape, Vector3 origin, Vector3 direction, float maxT, ShapeHit& hit) {
    switch (shape.kind) {
        case ShapeKind::Box: return RayBox(shape, origin, direction, maxT, hit);
        case ShapeKind::Sphere: return RaySphere(shape.center, shape.radius, origin, direction, maxT, hit);
        case ShapeKind::Capsule:
        case ShapeKind::CharacterCapsule:
            return RayCapsule(shape.center, shape.SegmentDirection(), shape.halfSegment, shape.radius, origin,
                              direction, maxT, hit);
    }
    return false;
}

bool SphereCastShape(const WorldShape& shape, Vector3 origin, float sweepRadius, Vector3 direction, float maxT,
                     ShapeHit& hit) {
    switch (shape.kind) {
        case ShapeKind::Box: return SphereCastBox(shape, origin, sweepRadius, direction, maxT, hit);
        case ShapeKind::Sphere: return RaySphere(shape.center, shape.radius + sweepRadius, origin, direction, maxT, hit);
        case ShapeKind::Capsule:
        case ShapeKind::CharacterCapsule: {
            Vector3 u = shape.SegmentDirection();
            Vector3 a = shape.center - u * shape.halfSegment, b = shape.center + u * shape.halfSegment;
            float r = shape.radius + sweepRadius;
            // RayCapsule accepts t = 0 on its side, so a start that merely touches is turned away
            // here, as the sphere and box cases do.
            if ((ClosestPointOnSegment(a, b, origin) - origin).SqrMagnitude() <= r * r) return false;
            return RayCapsule(shape.center, u, shape.halfSegment, r, origin, direction, maxT, hit);
        }
    }
    return false;
}

// Each case finds the point of the shape's core nearest to the centre and compares squared
// distances, which avoids a square root. For a box with h = 1 and a local centre of (1.3, 1.4, 0),
// d2 = 0.09 + 0.16 = 0.25, so a radius of 0.6 overlaps and 0.4 does not.
bool SphereOverlapsShape(const WorldShape& shape, Vector3 center, float radius) {
    switch (shape.kind) {
        case ShapeKind::Box: {
            float lo[3];
            ToLocal(shape, center - shape.center, lo);
            const float h[3] = {shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z};
            float d2 = 0;
            for (int i = 0; i < 3; ++i) {
                float d = std::fabs(lo[i]) - h[i];
                if (d > 0) d2 += d * d;
            }
            return d2 <= radius * radius;
        }
        case ShapeKind::Sphere: {
            float r = shape.radius + radius;
            return (center - shape.center).SqrMagnitude() <= r * r;
        }
        case ShapeKind::Capsule:
        case ShapeKind::CharacterCapsule: {
            Vector3 u = shape.SegmentDirection();
            Vector3 p = ClosestPointOnSegment(shape.center - u * shape.halfSegment, shape.center + u * shape.halfSegment,
                                              center);
            float r = shape.radius + radius;
            return (center - p).SqrMagnitude() <= r * r;
        }
    }
    return false;
}

bool MayTouch(const WorldShape& mover, Vector3 travel, const WorldShape& other, float margin) {
    // The mover as a segment with a radius.
    Vector3 a = mover.center, b = mover.center;
    float r = mover.radius;
    if (mover.kind == ShapeKind::Box) {
        // The half diagonal reaches the corners whatever the box's rotation. It overestimates,
        // which costs an extra exact test but never culls a real contact.
        r = mover.halfExtents.Magnitude();
    } else if (mover.kind != ShapeKind::Sphere) {
        a -= mover.SegmentDirection() * mover.halfSegment;
        b += mover.SegmentDirection() * mover.halfSegment;
    }
    // The swept segment is the parallelogram spanned by these four points, so their extremes along
    // an axis bound the entire sweep.
    const Vector3 points[4] = {a, b, a + travel, b + travel};
    // The other as a box: itself, or the box around its sphere or capsule.
    Vector3 h = other.halfExtents;
    if (other.kind == ShapeKind::Sphere) {
        h = {other.radius, other.radius, other.radius};
    } else if (other.kind != ShapeKind::Box) {
        h = {other.radius, other.radius, other.radius};
        h[other.segmentAxis] += other.halfSegment;
    }
    // Separated along one of its axes: the swept points all lie beyond a face, grown by the radius.
    for (int i = 0; i < 3; ++i) {
        float lo = kInfinity, hi = -kInfinity;
        for (const Vector3& p : points) {
            float d = Vector3::Dot(p - other.center, other.axis[i]);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        // Only the other shape's three axes are tried, so a pair separated along a different
        // direction still returns true. With h = 1, r = 0.5 and margin 0.02, reach is 1.52, and
        // points running from 1.6 to 3 are culled.
        float reach = h[i] + r + margin;
        if (lo > reach || hi < -reach) return false;
    }
    return true;
}

Vector3 ClosestPointOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    // A segment of no length, such as a capsule shrunk to a sphere, has no direction to project on
    // and would divide by zero.
    if (len2 < 1e-12f) return a;
    // Clamping holds the result to the segment: from (0,0,0) to (4,0,0) with p at (5,1,0), 5/4
    // becomes 1 and the answer is b.
    float t = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
    return a + ab * t;
}

Aabb ShapeBounds(const WorldShape& s) {
    Vector3 e{};
    switch (s.kind) {
        case ShapeKind::Box:
            for (int i = 0; i < 3; ++i)
                e[i] = std::fabs(s.axis[0][i]) * s.halfExtents.x + std::fabs(s.axis[1][i]) * s.halfExtents.y +
                       std::fabs(s.axis[2][i]) * s.halfExtents.z;
            break;
        case ShapeKind::Sphere: e = {s.radius, s.radius, s.radius}; break;
        case ShapeKind::Capsule:
        case ShapeKind::CharacterCapsule: {
            Vector3 u = s.SegmentDirection();
            for (int i = 0; i < 3; ++i) e[i] = std::fabs(u[i]) * s.halfSegment + s.radius;
            break;
        }
    }
    return {s.center - e, s.center + e};
}

}  // namespace Engine::PhysicsInternal
