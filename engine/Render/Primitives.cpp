/*
 * Builds the primitive meshes from triangles that each own their three vertices, so the computed
 * normals come out flat. The shape builders feed quads or a revolved profile down to AddTriangle,
 * which fixes the winding and appends to the mesh. Build clears the mesh, runs one builder, then
 * derives normals and bounds; Shared keeps one finished mesh per type.
 */
#include "engine/Render/Primitives.h"

#include <array>
#include <cmath>

#include "engine/Core/StringCompare.h"

namespace Engine {

namespace {

// Appends a triangle with its own three vertices, wound so that its normal agrees with
// `outward`. For a convex solid around the origin the face centroid is such a direction, which
// keeps every builder free of hand-ordered winding.
void AddTriangle(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    if (n.SqrMagnitude() < 1e-14f) return;  // degenerate (a pole of a revolved profile)
    // The first plane cell has a = (-5, 0, -5), b = (-4, 0, -5), c = (-4, 0, -4), whose normal is
    // (0, -1, 0). Against an outward of (0, 1, 0) the dot product is -1, so b and c trade places.
    if (Vector3::Dot(n, outward) < 0) std::swap(b, c);
    auto& v = mesh.EditVertices();
    auto& t = mesh.EditTriangles();
    auto base = static_cast<uint32_t>(v.size());
    v.push_back(a);
    v.push_back(b);
    v.push_back(c);
    t.push_back(base);
    t.push_back(base + 1);
    t.push_back(base + 2);
}

void AddQuad(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
    // Split along the a-c diagonal, so the corners must follow the outline, in either direction.
    AddTriangle(mesh, a, b, c, outward);
    AddTriangle(mesh, a, c, d, outward);
}

void AddConvexQuad(Mesh& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    // Points outward only while the origin lies inside the solid, so profiles and boxes have to
    // surround it.
    Vector3 centroid = (a + b + c + d) * 0.25f;
    AddQuad(mesh, a, b, c, d, centroid);
}

void BuildCube(Mesh& mesh) {
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-0.5f, 0.5f}) {
            Vector3 n, u, v;
            // For axis 0 and side 0.5, n is (0.5, 0, 0), u is (0, 0.5, 0) and v is (0, 0, 0.5),
            // giving the four corners of the x = 0.5 face.
            n[axis] = side;
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            AddConvexQuad(mesh, n - u - v, n - u + v, n + u + v, n + u - v);
        }
}

// A solid of revolution around Y from a profile of (radius, y) points running from top to
// bottom; points of radius 0 close the ends.
struct ProfilePoint {
    float radius, y;
};
void Revolve(Mesh& mesh, const ProfilePoint* profile, int count, int segments) {
    // Each neighbouring pair of profile points makes one band, so `count` points give count - 1
    // bands.
    for (int i = 0; i + 1 < count; ++i) {
        ProfilePoint p0 = profile[i], p1 = profile[i + 1];
        for (int j = 0; j < segments; ++j) {
            float a0 = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
            float a1 = 2.0f * Mathf::PI * static_cast<float>(j + 1) / static_cast<float>(segments);
            Vector3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
            Vector3 q00 = d0 * p0.radius + Vector3{0, p0.y, 0}, q01 = d1 * p0.radius + Vector3{0, p0.y, 0};
            Vector3 q10 = d0 * p1.radius + Vector3{0, p1.y, 0}, q11 = d1 * p1.radius + Vector3{0, p1.y, 0};
            // At radius 0 two corners of the band coincide, so one triangle replaces the quad. The
            // test is exact: a profile must hold a literal 0 there, not a rounded sine.
            if (p0.radius == 0) AddTriangle(mesh, q00, q11, q10, (q00 + q11 + q10) / 3.0f);
            else if (p1.radius == 0) AddTriangle(mesh, q00, q01, q10, (q00 + q01 + q10) / 3.0f);
            else AddConvexQuad(mesh, q00, q01, q11, q10);
        }
    }
}

// Segment counts are multiples of four and ring counts even, so vertices sit on the extreme
// points of each axis and the bounds come out exact.
constexpr int roundSegments = 16;

void BuildSphere(Mesh& mesh) {
    constexpr int stacks = 10;
    std::array<ProfilePoint, stacks + 1> profile{};
    for (int i = 0; i <= stacks; ++i) {
        float phi = Mathf::PI * static_cast<float>(i) / stacks;
        // The poles are set to 0 by hand because std::sin of a float pi is not exactly 0 and would
        // miss the pole case in Revolve.
        profile[i] = {i == 0 || i == stacks ? 0.0f : 0.5f * std::sin(phi), 0.5f * std::cos(phi)};
    }
    Revolve(mesh, profile.data(), stacks + 1, roundSegments);
}

void BuildCapsule(Mesh& mesh) {
    constexpr int capStacks = 4;
    std::array<ProfilePoint, 2 * (capStacks + 1)> profile{};
    for (int i = 0; i <= capStacks; ++i) {
        float phi = 0.5f * Mathf::PI * static_cast<float>(i) / capStacks;
        float r = i == 0 ? 0.0f : 0.5f * std::sin(phi);
        profile[i] = {r, 0.5f + 0.5f * std::cos(phi)};
        // Fills the lower cap from the far end while the upper fills from the front: i = 0 writes
        // slots 0 and 9, i = 4 writes slots 4 and 5. Those middle two, radius 0.5 at y = 0.5 and
        // -0.5, form the straight wall.
        profile[2 * capStacks + 1 - i] = {r, -0.5f - 0.5f * std::cos(phi)};
    }
    Revolve(mesh, profile.data(), static_cast<int>(profile.size()), roundSegments);
}

void BuildCylinder(Mesh& mesh) {
    // Two points at the same y but different radius make a flat cap.
    const ProfilePoint profile[] = {{0, 1}, {0.5f, 1}, {0.5f, -1}, {0, -1}};
    Revolve(mesh, profile, 4, roundSegments);
}

void BuildCone(Mesh& mesh) {
    const ProfilePoint profile[] = {{0, 0.5f}, {0.5f, -0.5f}, {0, -0.5f}};
    Revolve(mesh, profile, 3, roundSegments);
}

void BuildPlane(Mesh& mesh) {
    constexpr int cells = 10;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            float x0 = -5.0f + static_cast<float>(i), z0 = -5.0f + static_cast<float>(j);
            // The direction is given outright because a centroid lying in the plane itself cannot
            // tell one side from the other.
            AddQuad(mesh, {x0, 0, z0}, {x0 + 1, 0, z0}, {x0 + 1, 0, z0 + 1}, {x0, 0, z0 + 1}, Vector3::Up());
        }
}

void BuildQuad(Mesh& mesh) {
    AddQuad(mesh, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, Vector3::Back());
}

// The order must match PrimitiveType: Name indexes by the enum value and TryParse casts the index
// back. The length also sizes the cache in Shared.
constexpr std::array<std::string_view, 7> typeNames = {"Cube", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Quad"};

}  // namespace

void Primitives::Build(PrimitiveType type, Mesh& out) {
    out.Clear();
    switch (type) {
    case PrimitiveType::Cube: BuildCube(out); break;
    case PrimitiveType::Sphere: BuildSphere(out); break;
    case PrimitiveType::Capsule: BuildCapsule(out); break;
    case PrimitiveType::Cylinder: BuildCylinder(out); break;
    case PrimitiveType::Cone: BuildCone(out); break;
    case PrimitiveType::Plane: BuildPlane(out); break;
    case PrimitiveType::Quad: BuildQuad(out); break;
    }
    // The builders write positions and indices only, through EditVertices, which leaves the bounds
    // as Clear set them.
    out.RecalculateNormals();
    out.RecalculateBounds();
    out.name = std::string(Name(type));
}

std::shared_ptr<const Mesh> Primitives::Shared(PrimitiveType type) {
    // Filled on first request; later calls return the same mesh, const because all callers share
    // it. The type indexes it directly and must be below typeNames.size().
    static std::array<std::shared_ptr<const Mesh>, typeNames.size()> cache;
    auto& slot = cache[static_cast<size_t>(type)];
    if (!slot) {
        auto mesh = std::make_shared<Mesh>();
        Build(type, *mesh);
        slot = std::move(mesh);
    }
    return slot;
}

bool Primitives::TryParse(std::string_view name, PrimitiveType& out) {
    // An alias only: Name gives back "Cube" for it.
    if (EqualsIgnoreCase(name, "Box")) {
        out = PrimitiveType::Cube;
        return true;
    }
    for (size_t i = 0; i < typeNames.size(); ++i)
        if (EqualsIgnoreCase(name, typeNames[i])) {
            out = static_cast<PrimitiveType>(i);
            return true;
        }
    // An unknown name leaves `out` untouched.
    return false;
}

std::string_view Primitives::Name(PrimitiveType type) {
    auto i = static_cast<size_t>(type);
    // A value outside the table gives an empty view.
    return i < typeNames.size() ? typeNames[i] : std::string_view{};
}

}  // namespace Engine
