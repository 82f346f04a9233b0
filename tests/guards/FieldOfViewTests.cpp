// The vision cone: what it sees at its 0.2 s scans, and the fan mesh it rebuilds every frame,
// clipped by walls with the edge search between rays that disagree.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Graphics/MeshFilter.h"
#include "engine/Math/Mathf.h"
#include "tests/guards/GuardTestSupport.h"

using Engine::Vector3;

namespace GuardTest {
namespace {

// Rim vertices lie this far along local +z from where their rays end, while the apex stays at
// zero. A 5 m ray straight ahead gives a vertex at z = 5.1, so the helpers take the offset off
// before measuring an angle or a distance.
constexpr float Cutaway = 0.1f;

// Local yaw of a mesh vertex around the apex, degrees (0 = +z, 90 = +x).
float LocalYaw(Vector3 v) { return std::atan2(v.x, v.z - Cutaway) * Engine::Mathf::Rad2Deg; }
float LocalDistance(Vector3 v) { return Vector3{v.x, v.y, v.z - Cutaway}.Magnitude(); }

// Builds cones with known tuning, so the expected ray count and angles can be worked out by hand;
// tests that need a whole guard spawn one through the base fixture instead.
class FieldOfViewTest : public GuardFixture {
protected:
    // A bare cone (no guard) at `at`, facing `yaw`, drawn into its own mesh filter.
    FieldOfView* MakeCone(Vector3 at, float yaw, float radius, float angle, float resolution, int iterations = 4,
                          float threshold = 0.5f) {
        Engine::GameObject* go = Engine::GameObject::Create("Cone");
        go->GetTransform().SetPosition(at);
        go->GetTransform().SetRotation(Engine::Quaternion::Euler(0, yaw, 0));
        auto* filter = go->AddComponent<Engine::MeshFilter>();
        // The tuning is filled in before the caller steps a frame, so the first mesh is already
        // built with these values and not with the component's defaults.
        auto* cone = go->AddComponent<FieldOfView>();
        cone->viewRadius = radius;
        cone->viewAngle = angle;
        cone->meshResolution = resolution;
        cone->edgeResolveIterations = iterations;
        cone->edgeDstThreshold = threshold;
        // Masks hold one bit per layer: targets are looked for on PlayerLayer, and obstacleMask 1
        // is the bit of layer 0.
        cone->targetMask = 1 << PlayerLayer;
        cone->obstacleMask = 1;
        cone->viewMeshFilter = filter;
        return cone;
    }
};

struct FanCase {
    const char* name;
    float angle;
    float resolution;
    float yaw;
    int steps;
};

// Cases print by name (their padding bytes are not values).
void PrintTo(const FanCase& c, std::ostream* os) { *os << c.name; }

class OpenFanTest : public FieldOfViewTest, public ::testing::WithParamInterface<FanCase> {};

TEST_P(OpenFanTest, WithNothingInRangeTheMeshIsAPlainFanOfStepCountTriangles) {
    const FanCase& c = GetParam();
    // The cone stands away from the origin and may be turned, yet the expected values below use
    // neither, because the mesh is in the cone's local space.
    FieldOfView* cone = MakeCone({3, 1, -2}, c.yaw, 5, c.angle, c.resolution);
    engine.StepFrames(2);
    ASSERT_NE(cone->viewMesh, nullptr);
    const Engine::Mesh& mesh = *cone->viewMesh;
    EXPECT_EQ(cone->StepCount(), c.steps);
    ASSERT_EQ(mesh.VertexCount(), static_cast<size_t>(c.steps) + 2) << "the apex and stepCount + 1 rim points";
    ASSERT_EQ(mesh.TriangleCount(), static_cast<size_t>(c.steps));
    EXPECT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.Vertices()[0], Vector3::Zero());
    // For 90 degrees in 18 steps this is 5 degrees, so vertex 1 lies at -45 and vertex 19 at +45.
    const float step = c.angle / static_cast<float>(c.steps);
    for (size_t i = 1; i < mesh.VertexCount(); ++i) {
        const Vector3 v = mesh.Vertices()[i];
        EXPECT_NEAR(v.y, 0, 1e-4f) << i;
        EXPECT_NEAR(LocalDistance(v), 5, 1e-3f) << i;
        const float expectedYaw = -c.angle / 2 + step * static_cast<float>(i - 1);
        // Compared as an angle difference because of the full circle: its first rim point is
        // expected at -180, which atan2 may just as well report as 180.
        EXPECT_NEAR(Engine::Mathf::DeltaAngle(LocalYaw(v), expectedYaw), 0, 1e-2f) << i;
    }
    // Triangle t joins the apex to rim points t + 1 and t + 2. Neighbours share a rim point, which
    // is why n triangles need n + 1 of them.
    for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const auto tri = mesh.Triangles().subspan(t * 3, 3);
        EXPECT_EQ(tri[0], 0u);
        EXPECT_EQ(tri[1], t + 1);
        EXPECT_EQ(tri[2], t + 2);
    }
    for (const Vector3& n : mesh.Normals()) EXPECT_NEAR(n.y, 1, 1e-4f) << "the fan faces up";
}

INSTANTIATE_TEST_SUITE_P(Cones, OpenFanTest,
                         ::testing::Values(FanCase{"NinetyDegreesAtFiveDegreeSteps", 90, 0.2f, 0, 18},
                                           FanCase{"TheShippedTuningTurnedThirtyDegrees", 70, 0.5f, 30, 35},
                                           FanCase{"AHalfStepRoundsUp", 45, 0.3f, -120, 14},
                                           FanCase{"AFullCircle", 360, 0.1f, 200, 36},
                                           FanCase{"TooFewRaysStillDrawOneStep", 10, 0.01f, 0, 1}),
                         [](const ::testing::TestParamInfo<FanCase>& info) { return std::string(info.param.name); });

// The mesh is rebuilt in each of the five frames, so a count of exactly 1 shows that the warning
// isn't repeated with every rebuild.
TEST_F(FieldOfViewTest, AResolutionRoundingToNoStepsIsLoggedOnceAndDrawsOneStep) {
    FieldOfView* cone = MakeCone({0, 1, 0}, 0, 5, 10, 0.01f);
    engine.StepFrames(5);
    EXPECT_EQ(engine.CountLogs("rounds to 0"), 1);
    EXPECT_EQ(cone->viewMesh->TriangleCount(), 1u);
}

// extraPoints is how many rim points the edge search adds between the rays at 5 and 10 degrees:
// two when it finds both a missing and a hitting ray, one when all its tries miss.
struct WallCase {
    const char* name;
    float edgeYaw;  // world yaw of the wall's end, between the rays at 5 and 10 degrees
    int extraPoints;
};

void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }

class HalfWallTest : public FieldOfViewTest, public ::testing::WithParamInterface<WallCase> {};

// A 90-degree cone of radius 10 at 5-degree steps; a thin wall 3.9 m ahead covers every ray from
// the wall's end to the cone's right side.
TEST_P(HalfWallTest, TheRimFollowsTheWallAndTheEdgeSearchBracketsItsEnd) {
    const WallCase& c = GetParam();
    constexpr float Face = 3.9f;
    // For an edge at 7.8 degrees this is 3.9 * tan(7.8) = 0.534, so the wall runs from x = 0.534
    // to x = 10. The ray at 45 degrees meets it at x = 3.9, well before its far end.
    const float endX = Face * std::tan(c.edgeYaw * Engine::Mathf::Deg2Rad);
    // The centre lies half the 0.02 m thickness behind Face, which puts the front surface at
    // exactly 3.9.
    MakeWall({(endX + 10) / 2, 1, Face + 0.01f}, {10 - endX, 3, 0.02f});
    FieldOfView* cone = MakeCone({0, 1, 0}, 0, 10, 90, 0.2f, 4, 0.5f);
    engine.StepFrames(2);
    const Engine::Mesh& mesh = *cone->viewMesh;
    // The apex, the 19 regular rays of 18 steps, and the points added by the edge search.
    ASSERT_EQ(mesh.VertexCount(), 1u + 19u + static_cast<size_t>(c.extraPoints));
    ASSERT_EQ(mesh.TriangleCount(), mesh.VertexCount() - 2);

    int onWall = 0, atRadius = 0;
    std::vector<float> between;  // yaws of the points strictly between the 5 and 10 degree rays
    for (size_t i = 1; i < mesh.VertexCount(); ++i) {
        const Vector3 v = mesh.Vertices()[i];
        const float yaw = LocalYaw(v);
        // The 0.01 degree margins keep out the regular rays at 5 and 10 degrees themselves, whose
        // computed yaws are not exact.
        if (yaw > 5.01f && yaw < 9.99f) between.push_back(yaw);
        if (yaw > c.edgeYaw) {
            // The wall is flat and square to the cone's facing, so its points share one depth,
            // while their distance from the apex grows with the yaw.
            EXPECT_NEAR(v.z - Cutaway, Face, 2e-3f) << "point " << i << " at " << yaw << " lies on the wall";
            ++onWall;
        } else {
            EXPECT_NEAR(LocalDistance(v), 10, 2e-3f) << "point " << i << " at " << yaw << " reaches the radius";
            ++atRadius;
        }
        if (i > 1) {
            EXPECT_GT(yaw, LocalYaw(mesh.Vertices()[i - 1]) - 1e-3f) << "the rim runs left to right";
        }
    }
    EXPECT_EQ(onWall + atRadius, static_cast<int>(mesh.VertexCount()) - 1);
    ASSERT_EQ(between.size(), static_cast<size_t>(c.extraPoints));
    // Four halvings of a 5-degree gap leave the corner inside a bracket of 5/16 degree.
    EXPECT_LT(between.front(), c.edgeYaw + 1e-3f);
    if (c.extraPoints == 2) {
        EXPECT_GT(between.back(), c.edgeYaw - 1e-3f);
        EXPECT_NEAR(between.back() - between.front(), 5.0f / 16, 1e-3f);
    }
}

// With the corner at 7.8 the search tries 7.5 (miss), 8.75 (hit), 8.125 (hit) and 7.8125 (hit),
// leaving the bracket 7.5 to 7.8125, which is 5/16 degree. With the corner at 9.9 it tries 7.5,
// 8.75, 9.375 and 9.6875, all misses, so no hit closer than the regular ray at 10 is found and
// only the miss side is added.
INSTANTIATE_TEST_SUITE_P(Walls, HalfWallTest,
                         ::testing::Values(WallCase{"CornerBetweenTheHalvingsAddsTwoPoints", 7.8f, 2},
                                           WallCase{"CornerBeyondEveryHalvingAddsOnlyTheMissSide", 9.9f, 1}),
                         [](const ::testing::TestParamInfo<WallCase>& info) { return std::string(info.param.name); });

TEST_F(FieldOfViewTest, RaysHittingAtDistancesFartherApartThanTheThresholdAddEdgePoints) {
    // A near crate in front of a far wall: both rays hit, but at very different distances.
    MakeWall({0, 1, 8.1f}, {30, 3, 0.2f});
    // The crate's front is at z = 2.5 and its left side at x = 0.75, while the far wall's face is
    // at z = 8. The ray at 10 degrees passes the crate and hits the wall after 8.1 m, but the one
    // at 15 degrees hits the crate after 2.9 m, a gap far above the 0.5 m threshold.
    MakeWall({1.5f, 1, 3}, {1.5f, 3, 1});
    FieldOfView* cone = MakeCone({0, 1, 0}, 0, 10, 90, 0.2f, 4, 0.5f);
    engine.StepFrames(2);
    const size_t plain = 19;
    // A fan without edge points would have 20 vertices, the apex and 19 rays, so anything above
    // that comes from the edge search.
    EXPECT_GT(cone->viewMesh->VertexCount(), plain + 1) << "both sides of the crate get edge points";
}

// Angle 0 means world +z when global. Otherwise the object's yaw of 90 is added, which turns the
// same angle to world +x.
TEST_F(FieldOfViewTest, DirFromAngleIsHorizontalAndAddsTheObjectsYawUnlessGlobal) {
    FieldOfView* cone = MakeCone({0, 1, 0}, 90, 5, 90, 0.2f);
    const Vector3 global = cone->DirFromAngle(0, true);
    EXPECT_NEAR(global.x, 0, 1e-6f);
    EXPECT_NEAR(global.z, 1, 1e-6f);
    const Vector3 local = cone->DirFromAngle(0, false);
    EXPECT_NEAR(local.x, 1, 1e-5f);
    EXPECT_NEAR(local.z, 0, 1e-5f);
    EXPECT_EQ(local.y, 0.0f);
}

struct SightCase {
    const char* name;
    Vector3 target;    // relative to the guard's feet; the guard faces +z
    bool wall;         // a wall 2 m ahead, 1 m wide, between the guard and anything straight ahead
    float angleSlack;  // viewAngle = twice the target's angle + this (NaN: the shipped angle)
    int layer;
    bool seen;
};

void PrintTo(const SightCase& c, std::ostream* os) { *os << c.name; }

class SightTest : public FieldOfViewTest, public ::testing::WithParamInterface<SightCase> {};

// Checks the guard's flag and the cone's list together, since a sighting has to reach both, and
// when seen both must name this very target.
TEST_P(SightTest, ATargetIsSeenOnlyInsideTheHalfAngleWithinTheRadiusAndUnhidden) {
    const SightCase& c = GetParam();
    AIHandle* guard = SpawnGuard({0, 0, 0});
    ASSERT_NE(guard, nullptr);
    FieldOfView* cone = ConeOf(*guard);
    if (c.wall) MakeWall({0, 1, 2}, {1, 3, 0.2f});
    Engine::GameObject* target = MakeTarget(c.target, {0.4f, 0.4f, 0.4f});
    target->SetLayer(c.layer);
    engine.StepFrames(1);
    if (!std::isnan(c.angleSlack)) {
        const Engine::Transform& eye = cone->GetTransform();
        // Measured from the cone's actual pose, not assumed from the guard's, so the target can be
        // put exactly on the limit. viewAngle is the full opening, hence the doubling: a slack of
        // 0 makes the half angle equal to the target's angle, which must not count as seen, and
        // 0.01 opens each side by 0.005 degrees.
        const float angle = Vector3::Angle(eye.Forward(), (c.target - eye.Position()).Normalized());
        cone->viewAngle = 2 * angle + c.angleSlack;
    }
    // Longer than one 0.2 s scan interval, so at least one scan runs with the angle and layer set
    // above.
    engine.StepSeconds(0.3);
    EXPECT_EQ(guard->TargetAcquired, c.seen);
    EXPECT_EQ(cone->visibleTargets.size(), c.seen ? 1u : 0u);
    if (c.seen) {
        EXPECT_EQ(cone->visibleTargets[0].Get(), target);
        EXPECT_EQ(guard->Target.Get(), target);
    }
}

// Marks rows that keep the shipped angle. Zero can't serve as the marker because a slack of 0 is a
// case of its own.
constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
constexpr float Eye = RigHeight;

// The wall covers x from -0.5 to 0.5 at z = 2. The line to a target at (2, 4) crosses that depth
// at x = 1, so it passes the wall's end, while the one straight ahead is blocked.
INSTANTIATE_TEST_SUITE_P(
    Targets, SightTest,
    ::testing::Values(SightCase{"AheadInTheOpen", {0, Eye, 4}, false, Nan, PlayerLayer, true},
                      SightCase{"AheadBehindAWall", {0, Eye, 4}, true, Nan, PlayerLayer, false},
                      SightCase{"PastTheEndOfTheWall", {2, Eye, 4}, true, Nan, PlayerLayer, true},
                      SightCase{"ExactlyAtTheHalfAngle", {3, Eye, 3}, false, 0.0f, PlayerLayer, false},
                      SightCase{"JustInsideTheHalfAngle", {3, Eye, 3}, false, 0.01f, PlayerLayer, true},
                      SightCase{"BehindTheGuardAtCloseRange", {0, Eye, -0.6f}, false, Nan, PlayerLayer, false},
                      SightCase{"BeyondTheRadius", {0, Eye, 7.6f}, false, Nan, PlayerLayer, false},
                      SightCase{"OnALayerTheConeDoesNotLookFor", {0, Eye, 4}, false, Nan, 5, false}),
    [](const ::testing::TestParamInfo<SightCase>& info) { return std::string(info.param.name); });

struct LagCase {
    const char* name;
    float afterScan;  // seconds after a scan that the target leaves
};

void PrintTo(const LagCase& c, std::ostream* os) { *os << c.name; }

class AcquiredLagTest : public FieldOfViewTest, public ::testing::WithParamInterface<LagCase> {};

TEST_P(AcquiredLagTest, TargetAcquiredFollowsTheTargetAtTheNextScanAtMostAScanLate) {
    AIHandle* guard = SpawnGuard({0, 0, 0});
    ASSERT_NE(guard, nullptr);
    Engine::GameObject* target = MakeTarget({0, Eye, -20});
    engine.StepFrames(3);

    // Entering: acquired at the first scan after, at most 0.2 s later.
    target->GetTransform().SetPosition({0, Eye, 4});
    const double entered = Now();
    ASSERT_TRUE(engine.StepUntil([&] { return guard->TargetAcquired; }, 0.5));
    // StepUntil stops after the first frame in which the flag is set, so this is the time of the
    // scan that found the target, and the later scan times are reckoned from it.
    const double scan = Now();
    EXPECT_LE(scan - entered, FieldOfView::ScanInterval + 1e-4);

    // Leaving: still acquired every frame until the next scan, then not.
    StepUntilTime(scan + GetParam().afterScan);
    target->GetTransform().SetPosition({0, Eye, -20});
    const double left = Now();
    // The one second limit ends the loop if the flag is never dropped, so the checks after it fail
    // instead of the test hanging.
    while (guard->TargetAcquired && Now() < left + 1) {
        EXPECT_LT(Now() + 1e-4, scan + 2 * FieldOfView::ScanInterval) << "held beyond the next scan";
        engine.StepFrames(1);
    }
    EXPECT_FALSE(guard->TargetAcquired);
    EXPECT_NEAR(Now(), scan + FieldOfView::ScanInterval, 1e-4) << "dropped at the next scan";
    EXPECT_LE(Now() - left, FieldOfView::ScanInterval + 1e-4);
    // TargetAcquired drops with the scan, but the guard lets go of its Target handle only in a
    // later frame, so one more is stepped before looking.
    engine.StepFrames(1);
    EXPECT_FALSE(guard->Target) << "the guard forgets the target after a frame without it";
}

INSTANTIATE_TEST_SUITE_P(Offsets, AcquiredLagTest,
                         ::testing::Values(LagCase{"RightAfterAScan", 0.02f}, LagCase{"HalfwayBetweenScans", 0.1f},
                                           LagCase{"JustBeforeTheNextScan", 0.18f}),
                         [](const ::testing::TestParamInfo<LagCase>& info) { return std::string(info.param.name); });

// The target stays at +x throughout and only the guard's own transform is turned, so the change
// from unseen to seen shows that the cone turns with its guard. Each wait of 0.3 s covers at least
// one scan.
TEST_F(FieldOfViewTest, TheConeFollowsTheGuardWhenItTurns) {
    AIHandle* guard = SpawnGuard({0, 0, 0});
    ASSERT_NE(guard, nullptr);
    Engine::GameObject* target = MakeTarget({4, Eye, 0});  // to the guard's right
    engine.StepSeconds(0.3);
    EXPECT_FALSE(guard->TargetAcquired);
    guard->GetTransform().SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    engine.StepSeconds(0.3);
    EXPECT_TRUE(guard->TargetAcquired);
    EXPECT_EQ(guard->Target.Get(), target);
}

}  // namespace
}  // namespace GuardTest
