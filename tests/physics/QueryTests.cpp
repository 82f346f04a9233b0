// Ray, line, sphere-overlap and sphere-cast queries against hand-computed geometry.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/physics/PhysicsTestWorld.h"

namespace Engine::PhysicsTest {
namespace {

// Sends rays, segments, overlap spheres and swept spheres through a small scene and compares the
// collider, distance, normal and point with values worked out by hand. The scene puts its shapes
// on different axes around the origin, so that a query along one axis has a known nearest answer.
// Tables of cases run in loops under a trace of the case's text, and ids are turned into names so
// that a failure reads in words. The last two tests use the plain base fixture and build their own
// layouts, to check that queries stay right while colliders come and go or crowd together.
constexpr float kTolerance = 1e-4f;
const float kRoot2 = std::sqrt(2.0f);

// The query scene: one of each shape around the origin, a trigger above, a box on layer 5 below,
// a disabled box in front of the near box, and a box rotated 45 degrees about Y behind.
class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        // This override replaces the base SetUp, which makes the world current, so it has to be
        // called here.
        PhysicsTest::SetUp();
        box = world.CreateCollider(BoxDef({0, 0, 10}, {2, 2, 2}));
        sphere = world.CreateCollider(SphereDef({10, 0, 0}, 1));
        // With the default direction 1 the capsule stands along y. Height 3 includes the caps, so
        // it spans y -1.5 to 1.5, with cap centres at y = 1 and -1.
        capsule = world.CreateCollider(CapsuleDef({-10, 0, 0}, 0.5f, 3));
        rotated = world.CreateCollider(BoxDef({0, 0, -10}, {2, 2, 2}, Quaternion::Euler(0, 45, 0)));
        ColliderDef t = SphereDef({0, 10, 0}, 1);
        t.isTrigger = true;
        trigger = world.CreateCollider(t);
        ColliderDef l = BoxDef({0, -10, 0}, {2, 2, 2});
        l.layer = 5;
        layered = world.CreateCollider(l);
        // It fills z 4 to 6, between the origin and the box at z = 10. A query that failed to skip
        // it would report distance 4 instead of 9.
        ColliderDef x = BoxDef({0, 0, 5}, {2, 2, 2});
        x.enabled = false;
        disabled = world.CreateCollider(x);
    }

    // Turns an id into the word used in the expected columns. An id from outside the fixture gives
    // "none", the same word the tables use for a miss.
    std::string Name(ColliderId id) const {
        if (id == box) return "box";
        if (id == sphere) return "sphere";
        if (id == capsule) return "capsule";
        if (id == rotated) return "rotated";
        if (id == trigger) return "trigger";
        if (id == layered) return "layered";
        if (id == disabled) return "disabled";
        return "none";
    }

    ColliderId box, sphere, capsule, rotated, trigger, layered, disabled;
};

struct RayCase {
    const char* what;
    Vector3 origin, direction;
    float maxDistance;
    QueryFilter filter;
    const char* expected;  // "none" for a miss
    // Distance and normal are compared only when a hit is expected, so rows for a miss leave them
    // at zero.
    float distance;
    Vector3 normal;
};

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(QueryTest, RayCastsHitTheNearestColliderAtTheExactDistanceAndNormal) {
    // Half the chord of a unit sphere at height 0.5: sqrt(1 - 0.25) = 0.866. The off-centre ray
    // therefore enters at 10 - 0.866 = 9.134, where the normal is (-0.866, 0.5, 0).
    const float s = std::sqrt(0.75f);
    // Two rows need working out. Off the capsule's axis by 0.3, the cap of radius 0.5 rises
    // sqrt(0.25 - 0.09) = 0.4 above its centre at y = 1, so a ray from y = 5 travels 3.6. The
    // rotated box points an edge at the origin, sqrt(2) from its centre; at x = 0.5 the surface is
    // 1.414 - 0.5 = 0.914 from the centre plane, giving 9.086.
    const RayCase cases[] = {
        {"box face head-on, disabled box in front ignored", {0, 0, 0}, {0, 0, 1}, kInfinity, {}, "box", 9, {0, 0, -1}},
        {"direction need not be unit", {0, 0, 0}, {0, 0, 5}, kInfinity, {}, "box", 9, {0, 0, -1}},
        {"sphere head-on", {0, 0, 0}, {1, 0, 0}, kInfinity, {}, "sphere", 9, {-1, 0, 0}},
        {"sphere off-centre", {0, 0.5f, 0}, {1, 0, 0}, kInfinity, {}, "sphere", 10 - s, {-s, 0.5f, 0}},
        {"capsule side", {0, 0, 0}, {-1, 0, 0}, kInfinity, {}, "capsule", 9.5f, {1, 0, 0}},
        {"capsule top cap", {-10, 5, 0}, {0, -1, 0}, kInfinity, {}, "capsule", 3.5f, {0, 1, 0}},
        {"capsule cap off-axis", {-10.3f, 5, 0}, {0, -1, 0}, kInfinity, {}, "capsule", 4 - 0.4f, {-0.6f, 0.8f, 0}},
        {"box rotated 45 degrees about Y", {0.5f, 0, 0}, {0, 0, -1}, kInfinity, {}, "rotated", 10 - (kRoot2 - 0.5f),
         {1 / kRoot2, 0, 1 / kRoot2}},
        {"diagonal between colliders misses", {0, 0, 0}, {1, 0, 1}, kInfinity, {}, "none", 0, {}},
        {"too short", {0, 0, 0}, {0, 0, 1}, 8.9f, {}, "none", 0, {}},
        {"just long enough", {0, 0, 0}, {0, 0, 1}, 9.1f, {}, "box", 9, {0, 0, -1}},
        {"trigger ignored by default", {0, 0, 0}, {0, 1, 0}, kInfinity, {}, "none", 0, {}},
        {"trigger counted on request", {0, 0, 0}, {0, 1, 0}, kInfinity, {kAllLayers, QueryTriggers::Collide}, "trigger",
         9, {0, -1, 0}},
        {"layer 5 seen by the default mask", {0, 0, 0}, {0, -1, 0}, kInfinity, {}, "layered", 9, {0, 1, 0}},
        {"layer 5 masked out", {0, 0, 0}, {0, -1, 0}, kInfinity, {~(1 << 5)}, "none", 0, {}},
        {"layer 5 alone", {0, 0, 0}, {0, -1, 0}, kInfinity, {1 << 5}, "layered", 9, {0, 1, 0}},
        {"other layers alone miss layer 5", {0, 0, 0}, {0, -1, 0}, kInfinity, {1 << 0}, "none", 0, {}},
        {"starting inside a box ignores it", {0, 0, 10}, {0, 0, 1}, kInfinity, {}, "none", 0, {}},
        {"starting inside a sphere ignores it", {10, 0, 0}, {-1, 0, 0}, 5, {}, "none", 0, {}},
        {"box behind the origin is not hit", {0, 0, 12}, {0, 0, 1}, kInfinity, {}, "none", 0, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        bool found = world.RayCast(c.origin, c.direction, c.maxDistance, hit, c.filter);
        // Name returns a std::string, so both arms become strings and the comparison is by
        // content, not by pointer.
        EXPECT_EQ(found ? Name(hit.collider) : "none", c.expected);
        // The overload without a hit result must agree with the one that fills it in.
        EXPECT_EQ(world.RayCast(c.origin, c.direction, c.maxDistance, c.filter), found);
        // On a miss there is no hit to inspect. After a hit where none was expected, the row holds
        // no values to compare.
        if (!found || std::string(c.expected) == "none") continue;
        EXPECT_NEAR(hit.distance, c.distance, kTolerance);
        ExpectNear(hit.normal, c.normal, kTolerance);
        // Distance is a length in world units, not a multiple of the direction passed in. The
        // direction is normalised here because one row uses (0, 0, 5), where the hit is still at
        // 9.
        ExpectNear(hit.point, c.origin + c.direction.Normalized() * c.distance, kTolerance);
        EXPECT_EQ(hit.userData, world.UserData(hit.collider));
    }
}

TEST_F(QueryTest, RayCastHandsBackTheCollidersUserData) {
    int tag = 0;
    world.SetUserData(box, &tag);
    RaycastHit hit;
    ASSERT_TRUE(world.RayCast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.userData, &tag);
}

TEST_F(QueryTest, LineCastsSeeOnlyWhatLiesBetweenTheTwoPoints) {
    RaycastHit hit;
    // The box's near face is at z = 9, so a segment ending at 8 falls short and the next one,
    // ending at 12, crosses it.
    EXPECT_FALSE(world.LineCast({0, 0, 0}, {0, 0, 8}, hit));
    ASSERT_TRUE(world.LineCast({0, 0, 0}, {0, 0, 12}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 9, kTolerance);
    EXPECT_TRUE(world.LineCast({0, 0, 12}, {0, 0, 0}));  // from behind: the far face
    // A segment of no length has no direction and must report a miss.
    EXPECT_FALSE(world.LineCast({0, 0, 0}, {0, 0, 0}));
    // Only the trigger lies on this segment, at y 9 to 11, so the result depends on the filter
    // alone.
    EXPECT_FALSE(world.LineCast({0, 0, 0}, {0, 12, 0}));
    EXPECT_TRUE(world.LineCast({0, 0, 0}, {0, 12, 0}, {kAllLayers, QueryTriggers::Collide}));
}

TEST_F(QueryTest, DisabledCollidersAreIgnoredUntilReenabled) {
    RaycastHit hit;
    // Once enabled, its near face at z = 4 hides the box behind it.
    world.SetEnabled(disabled, true);
    ASSERT_TRUE(world.RayCast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider, disabled);
    EXPECT_NEAR(hit.distance, 4, kTolerance);
    world.SetEnabled(box, false);
    world.SetEnabled(disabled, false);
    // With both boxes on this axis disabled, nothing is left to hit.
    EXPECT_FALSE(world.RayCast({0, 0, 0}, {0, 0, 1}, 100, hit));
}

TEST_F(QueryTest, MovedAndRotatedCollidersAreHitWhereTheyNowAre) {
    RaycastHit hit;
    world.SetPose(box, {0, 0, 20}, {});
    ASSERT_TRUE(world.RayCast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_NEAR(hit.distance, 19, kTolerance);
    // The new near face is at 19, just out of range. A box still found at its old place would be
    // hit at 9 and fail this check.
    EXPECT_FALSE(world.RayCast({0, 0, 0}, {0, 0, 1}, 18.5f));

    // Without the rotation a flat face at z = -9 replaces the edge, so the distance becomes 9 and
    // the normal points straight along z.
    world.SetPose(rotated, {0, 0, -10}, {});
    ASSERT_TRUE(world.RayCast({0.5f, 0, 0}, {0, 0, -1}, 100, hit));
    EXPECT_NEAR(hit.distance, 9, kTolerance);
    ExpectNear(hit.normal, {0, 0, 1}, kTolerance);

    // Scale stretches the box: 2 x 2 x 2 scaled by 3 along z has its near face at -10 + 3.
    world.SetPose(rotated, {0, 0, -10}, {}, {1, 1, 3});
    ASSERT_TRUE(world.RayCast({0.5f, 0, 0}, {0, 0, -1}, 100, hit));
    EXPECT_NEAR(hit.distance, 7, kTolerance);

    // A centre offset moves with the rotation: offset (0, 0, 2) turned 90 degrees about Y lies along +x.
    ColliderShape shape = world.Shape(sphere);
    shape.center = {0, 0, 2};
    world.SetShape(sphere, shape);
    world.SetPose(sphere, {10, 0, 0}, Quaternion::Euler(0, 90, 0));
    ASSERT_TRUE(world.RayCast({0, 0, 0}, {1, 0, 0}, 100, hit));
    EXPECT_EQ(hit.collider, sphere);
    // The offset puts the sphere's centre at x = 10 + 2 = 12, and its surface one radius nearer.
    EXPECT_NEAR(hit.distance, 11, kTolerance);
}

TEST_F(QueryTest, OverlapSphereFindsEveryColliderItTouches) {
    struct Case {
        const char* what;
        Vector3 center;
        float radius;
        QueryFilter filter;
        std::vector<std::string> expected;
    };
    // The box edge runs through x = 1, z = 9. From (1.3, 8.6) the gap is 0.3 by 0.4, or 0.5 in
    // all, so radius 0.49 misses and 0.51 touches. At radius 9.5 the sphere just reaches the
    // capsule's side at x = -9.5, so exact touching counts. The rotated box's edge is at z = -10 +
    // 1.414 = -8.586, which is 1.586 from z = -7 and within 1.6.
    const Case cases[] = {
        {"near the box face", {0, 0, 8.5f}, 0.6f, {}, {"box"}},
        {"short of the box face", {0, 0, 8.5f}, 0.4f, {}, {}},
        {"inside the box", {0, 0, 10}, 0.1f, {}, {"box"}},
        {"near the box edge, diagonal gap", {1.3f, 0, 8.6f}, 0.49f, {}, {}},
        {"touching the box edge", {1.3f, 0, 8.6f}, 0.51f, {}, {"box"}},
        {"everything within 9.5", {0, 0, 0}, 9.5f, {}, {"box", "capsule", "layered", "rotated", "sphere"}},
        {"with triggers", {0, 0, 0}, 9.5f, {kAllLayers, QueryTriggers::Collide},
         {"box", "capsule", "layered", "rotated", "sphere", "trigger"}},
        {"without layer 5", {0, 0, 0}, 9.5f, {~(1 << 5)}, {"box", "capsule", "rotated", "sphere"}},
        {"the rotated box's edge is nearer than its centre suggests", {0, 0, -7}, 1.6f, {}, {"rotated"}},
        {"capsule cap", {-10, 2, 0}, 0.51f, {}, {"capsule"}},
        {"above the capsule cap", {-10, 2.1f, 0}, 0.55f, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sixteen places are more than the scene's seven colliders, so a full buffer cannot cut a
        // result short.
        std::array<ColliderId, 16> buffer;
        int n = world.OverlapSphere(c.center, c.radius, buffer, c.filter);
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back(Name(buffer[i]));
        // Sorting makes the check independent of the order in which colliders are reported. The
        // expected lists must therefore be alphabetical.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.expected);
    }
}

TEST_F(QueryTest, OverlapSphereStopsWhenTheBufferIsFull) {
    std::array<ColliderId, 2> buffer;
    // Five colliders qualify at this radius, but the count returned is what was written, not what
    // was found.
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 9.5f, buffer), 2);
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 9.5f, std::span<ColliderId>()), 0);
}

TEST_F(QueryTest, SphereCastsReportTheFirstTouchOfTheSweptSphere) {
    struct Case {
        const char* what;
        Vector3 origin;
        float radius;
        Vector3 direction;
        float maxDistance;
        QueryFilter filter;
        const char* expected;
        // How far the sphere's centre travels until first touch. The point is on the touched
        // collider: against the box face the centre stops at 8.5 and the point is at z = 9.
        float distance;
        Vector3 normal, point;
    };
    // For the box edge, the centre passes 0.3 outside x = 1, so a sphere of radius 0.5 touches
    // sqrt(0.25 - 0.09) = 0.4 before z = 9, at 8.6, with normal (0.3, -0.4) / 0.5 in x and z. At
    // the corner the sideways gap squared is 0.09 + 0.09 = 0.18, so touch comes sqrt(0.36 - 0.18)
    // = 0.424 early. Against the 45 degree face, a radius of 0.25 brings the touch forward by 0.25
    // * sqrt(2).
    const Case cases[] = {
        {"box face", {0, 0, 0}, 0.5f, {0, 0, 1}, 100, {}, "box", 8.5f, {0, 0, -1}, {0, 0, 9}},
        {"box edge", {1.3f, 0, 0}, 0.5f, {0, 0, 1}, 100, {}, "box", 8.6f, {0.6f, 0, -0.8f}, {1, 0, 9}},
        {"box corner", {1.3f, 1.3f, 0}, 0.6f, {0, 0, 1}, 100, {}, "box",
         9 - std::sqrt(0.36f - 0.18f), {0.5f, 0.5f, -std::sqrt(0.5f)}, {1, 1, 9}},
        {"past the box edge", {1.6f, 0, 0}, 0.5f, {0, 0, 1}, 100, {}, "none", 0, {}, {}},
        {"sphere", {0, 0, 0}, 0.5f, {1, 0, 0}, 100, {}, "sphere", 8.5f, {-1, 0, 0}, {9, 0, 0}},
        {"capsule", {0, 0, 0}, 0.5f, {-1, 0, 0}, 100, {}, "capsule", 9, {1, 0, 0}, {-9.5f, 0, 0}},
        {"rotated box", {0.5f, 0, 0}, 0.25f, {0, 0, -1}, 100, {}, "rotated",
         10 - (kRoot2 - 0.5f) - 0.25f * kRoot2, {1 / kRoot2, 0, 1 / kRoot2}, {}},
        {"too short", {0, 0, 0}, 0.5f, {0, 0, 1}, 8.4f, {}, "none", 0, {}, {}},
        {"overlapping at the start ignores the box", {0, 0, 8.8f}, 0.5f, {0, 0, 1}, 100, {}, "none", 0, {}, {}},
        {"trigger ignored", {0, 0, 0}, 0.5f, {0, 1, 0}, 100, {}, "none", 0, {}, {}},
        {"trigger counted", {0, 0, 0}, 0.5f, {0, 1, 0}, 100, {kAllLayers, QueryTriggers::Collide}, "trigger", 8.5f,
         {0, -1, 0}, {0, 9, 0}},
        {"masked layer", {0, 0, 0}, 0.5f, {0, -1, 0}, 100, {~(1 << 5)}, "none", 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        bool found = world.SphereCast(c.origin, c.radius, c.direction, c.maxDistance, hit, c.filter);
        EXPECT_EQ(found ? Name(hit.collider) : "none", c.expected);
        if (!found || std::string(c.expected) == "none") continue;
        EXPECT_NEAR(hit.distance, c.distance, kTolerance);
        ExpectNear(hit.normal, c.normal, kTolerance);
        // A zero point in a row means the touch point is left unchecked, as for the rotated box.
        if (!(c.point == Vector3{})) ExpectNear(hit.point, c.point, kTolerance);
    }
}

TEST_F(QueryTest, QueriesSeeCharacterCapsules) {
    // The feet are at z = 4 and the capsule fills y 0 to 2, so a ray at y = 1 meets its side at 4
    // - 0.5 = 3.5. The disabled box around z = 5 plays no part.
    ColliderId character = world.CreateCollider(CharacterDef({0, 0, 4}));
    RaycastHit hit;
    ASSERT_TRUE(world.RayCast({0, 1, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider, character);
    EXPECT_NEAR(hit.distance, 3.5f, kTolerance);
}

}  // namespace
}  // namespace Engine::PhysicsTest

namespace Engine::PhysicsTest {
namespace {

// Colliders made and destroyed between queries, before and after the query tree is rebuilt.
TEST_F(PhysicsTest, QueriesSeeCollidersAsTheyComeAndGo) {
    // The sphere at index i sits at x = 3i. The position is computed before push_back grows the
    // list, so ids.size() is the new sphere's own index, and places freed at the end of a round
    // are filled in the next.
    std::vector<ColliderId> ids;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 7; ++i) ids.push_back(world.CreateCollider(SphereDef({float(ids.size()) * 3, 0, 5}, 1)));
        for (size_t i = 0; i < ids.size(); ++i) {
            SCOPED_TRACE(i);
            RaycastHit hit;
            ASSERT_TRUE(world.RayCast({float(i) * 3, 0, 0}, {0, 0, 1}, 10, hit));
            EXPECT_EQ(hit.collider, ids[i]);
            std::array<ColliderId, 4> found;
            // Neighbours are 3 apart with radius 1, so the nearest other surface is 2 away and a
            // probe of 0.5 can find only this sphere.
            ASSERT_EQ(world.OverlapSphere({float(i) * 3, 0, 5}, 0.5f, found), 1);
            EXPECT_EQ(found[0], ids[i]);
        }
        // Destroy the newest two and make one in a reused slot elsewhere.
        world.DestroyCollider(ids.back());
        ids.pop_back();
        world.DestroyCollider(ids.back());
        ids.pop_back();
        // After the two removals, ids.size() is the index of the last one destroyed, so this ray
        // goes through its former place.
        EXPECT_FALSE(world.RayCast({float(ids.size()) * 3, 0, 0}, {0, 0, 1}, 10));
    }
}

}  // namespace
}  // namespace Engine::PhysicsTest

namespace Engine::PhysicsTest {
namespace {

// Degenerate layouts (all in one place, or in a line with wildly different sizes) must neither
// overflow the query tree's walks nor lose colliders.
TEST_F(PhysicsTest, QueriesSurviveDegenerateLayouts) {
    // Spheres that share one centre cannot be separated by position.
    for (int i = 0; i < 1500; ++i) world.CreateCollider(SphereDef({0, 0, 10}, 1));
    float x = 5;
    // Each box is a tenth of its distance wide and the next is 1.3 times as far, so they grow
    // without overlapping. The first spans x 4.75 to 5.25.
    for (int i = 0; i < 60; ++i, x *= 1.3f) world.CreateCollider(BoxDef({x, 0, 0}, Vector3::One() * (x * 0.1f)));
    RaycastHit hit;
    ASSERT_TRUE(world.RayCast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_NEAR(hit.distance, 9, 1e-4f);
    // Larger than 1500, so the count below shows that no sphere was lost and is not capped by the
    // buffer.
    std::vector<ColliderId> buffer(2000);
    EXPECT_EQ(world.OverlapSphere({0, 0, 10}, 0.5f, buffer), 1500);
    ASSERT_TRUE(world.RayCast({0, 0, 0}, {1, 0, 0}, kInfinity, hit));
    EXPECT_NEAR(hit.distance, 4.75f, 1e-4f);
    // The loop leaves x one step beyond the last box, so this ray starts outside the whole row and
    // looks back along it.
    EXPECT_TRUE(world.RayCast({x, 0, 0}, {-1, 0, 0}, kInfinity));
}

}  // namespace
}  // namespace Engine::PhysicsTest
