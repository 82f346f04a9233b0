/*
 * Checks the geometry that Primitives builds, from its mesh data alone. The fixture builds a fresh
 * mesh for each table row, and the row holds the expected bounds and ideal volume. Solids and open
 * surfaces both go through the bounds and normal checks; the edge and signed-volume checks run on
 * the solids only, because an open sheet has edges with one face and encloses nothing. Plain tests
 * at the end cover facing, the sharing of built meshes and the parsing of names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/Render/Primitives.h"

using namespace Engine;

namespace {

struct PrimitiveCase {
    PrimitiveType type;
    Vector3 min, max;
    float volume;  // of the ideal solid; the faceted one is a little smaller
};

// GoogleTest finds this through the namespace of its argument and prints the shape's name for a
// failing row instead of raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << Primitives::Name(c.type); }

using Key = std::tuple<long, long, long>;
// Rounds to steps of 1e-4, so 0.5 becomes 5000. Flat shading repeats a corner once per face, and
// copies that differ by a rounding error must still give the same key.
Key Quantise(Vector3 v) { return {std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4)}; }

class PrimitiveShapes : public ::testing::TestWithParam<PrimitiveCase> {
protected:
    void SetUp() override { Primitives::Build(GetParam().type, mesh); }
    Mesh mesh;
};
// The closed ones.
class PrimitiveSolids : public PrimitiveShapes {};

}  // namespace

TEST_P(PrimitiveShapes, HasTheAuthoringToolsUnitBounds) {
    const Bounds& b = mesh.GetBounds();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(b.min[axis], GetParam().min[axis], 1e-5f) << "axis " << axis;
        EXPECT_NEAR(b.max[axis], GetParam().max[axis], 1e-5f) << "axis " << axis;
    }
    EXPECT_TRUE(mesh.IsValid());
    EXPECT_GT(mesh.TriangleCount(), 0u);
}

TEST_P(PrimitiveSolids, AreClosedWithEveryEdgeSharedByTwoFacesWoundOppositely) {
    // Directed edges between welded positions: a closed, consistently wound surface uses each
    // edge exactly once in each direction.
    std::map<std::pair<Key, Key>, int> edges;
    auto v = mesh.Vertices();
    auto t = mesh.Triangles();
    for (size_t i = 0; i < t.size(); i += 3)
        for (int k = 0; k < 3; ++k) ++edges[{Quantise(v[t[i + k]]), Quantise(v[t[i + (k + 1) % 3]])}];
    // A missing reverse edge means a hole or a flipped face; the ASSERT stops before end() is
    // dereferenced.
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1);
        auto reverse = edges.find({edge.second, edge.first});
        ASSERT_NE(reverse, edges.end());
        EXPECT_EQ(reverse->second, 1);
    }
}

TEST_P(PrimitiveShapes, HasFlatUnitNormalsOnEveryFace) {
    auto v = mesh.Vertices();
    auto n = mesh.Normals();
    auto t = mesh.Triangles();
    ASSERT_EQ(n.size(), v.size());
    for (size_t i = 0; i < t.size(); i += 3) {
        Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        // The winding decides the sign of this cross product, so a stored normal on the wrong side
        // gives a dot near -1. The limit of 0.9999 allows about 0.8 degrees.
        Vector3 face = Vector3::Cross(b - a, c - a).Normalized();
        for (int k = 0; k < 3; ++k) {
            Vector3 normal = n[t[i + k]];
            EXPECT_NEAR(normal.Magnitude(), 1.0f, 1e-4f);
            EXPECT_GT(Vector3::Dot(normal, face), 0.9999f);  // flat: the vertex normal is the face's
        }
    }
}

TEST_P(PrimitiveSolids, FacesPointOutwardsEnclosingTheSolidsVolume) {
    auto v = mesh.Vertices();
    auto t = mesh.Triangles();
    double volume = 0;
    // Each triangle forms a tetrahedron with the origin, of signed volume a . (b x c) / 6. For the
    // unit cube each of the 12 triangles adds 1/12, which sums to 1.
    for (size_t i = 0; i < t.size(); i += 3) volume += Vector3::Dot(v[t[i]], Vector3::Cross(v[t[i + 1]], v[t[i + 2]])) / 6.0;
    // Positive signed volume: the clockwise-front faces look away from the inside; faceted
    // shapes enclose a little less than the ideal solid.
    EXPECT_GT(volume, GetParam().volume * 0.9);
    EXPECT_LE(volume, GetParam().volume * 1.0001);
}

// The capsule is a cylinder of radius 0.5 and height 1 plus two half spheres; the cone is a third
// of its enclosing cylinder, PI / 4.
const PrimitiveCase solids[] = {
    {PrimitiveType::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1.0f},
    {PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, Mathf::PI / 6},
    {PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, Mathf::PI * 0.25f + Mathf::PI / 6},
    {PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, Mathf::PI * 0.5f},
    {PrimitiveType::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, Mathf::PI / 12},
};
const PrimitiveCase surfaces[] = {
    {PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}, 0},
    {PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, 0},
};
INSTANTIATE_TEST_SUITE_P(Solids, PrimitiveShapes, ::testing::ValuesIn(solids));
INSTANTIATE_TEST_SUITE_P(Surfaces, PrimitiveShapes, ::testing::ValuesIn(surfaces));
// The derived fixture does not bring the base suite's tests with it, so the solids are
// instantiated once for each suite.
INSTANTIATE_TEST_SUITE_P(Solids, PrimitiveSolids, ::testing::ValuesIn(solids));

TEST(PrimitivesTest, ThePlaneFacesUpAndTheQuadFacesTheCameraLookingAlongZ) {
    Mesh plane, quad;
    Primitives::Build(PrimitiveType::Plane, plane);
    Primitives::Build(PrimitiveType::Quad, quad);
    for (Vector3 n : plane.Normals()) EXPECT_NEAR(n.y, 1, 1e-5f);
    for (Vector3 n : quad.Normals()) EXPECT_NEAR(n.z, -1, 1e-5f);
    EXPECT_EQ(plane.TriangleCount(), 200u);  // 10 x 10 cells
}

TEST(PrimitivesTest, SharedInstancesAreBuiltOncePerType) {
    auto a = Primitives::Shared(PrimitiveType::Sphere);
    auto b = Primitives::Shared(PrimitiveType::Sphere);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), Primitives::Shared(PrimitiveType::Cube).get());
    EXPECT_EQ(a->name, "Sphere");
}

TEST(PrimitivesTest, NamesParseCaseInsensitivelyWithBoxAsACube) {
    PrimitiveType t{};
    EXPECT_TRUE(Primitives::TryParse("capsule", t));
    EXPECT_EQ(t, PrimitiveType::Capsule);
    EXPECT_TRUE(Primitives::TryParse("Box", t));
    EXPECT_EQ(t, PrimitiveType::Cube);
    EXPECT_TRUE(Primitives::TryParse("CUBE", t));
    EXPECT_FALSE(Primitives::TryParse("Torus", t));
    EXPECT_FALSE(Primitives::TryParse("", t));
}
