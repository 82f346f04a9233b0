/*
 * Checks how the player rig turns: towards the path point, towards a guard that has engaged it, or
 * at once through ResetView. The fixture lands the rig with no path point in the level, so each
 * test starts at heading 0 and adds its own markers. Turning over several frames is compared with
 * ReferenceYaw at the same rate, step and frame count, while the longer runs check where the turn
 * ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Scene/GameObject.h"
#include "game/FirstPersonController.h"
#include "tests/player/PlayerTestSupport.h"

using namespace PlayerTest;
using Engine::GameObject;
using Engine::Vector3;

namespace {

// Markers at this height are level with the rig's origin, so looking at them needs no pitch.
constexpr float Eye = StandingHeight;

class SteeringTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SpawnRig();
        // No path point yet: the rig stands still and keeps facing +z while it lands.
        Settle();
    }
    // What a guard does when the player enters its close range.
    void Engage(GameObject* lookTarget) {
        // At the fixture's 0.02 s step, a rate of 5 blends a tenth of the remaining way per frame.
        player->RotateSpeed = 5.0f;
        player->AITarget = lookTarget;
        player->InTargetRange = true;
        player->GrabWeapon();
        player->StartCastingRay();
    }
    // What a guard does when the player leaves it.
    void Release() {
        // This is deliberately not the 2.0 that the rig turns at before its first engagement; the
        // release test tells the two apart.
        player->RotateSpeed = 2.5f;
        player->InTargetRange = false;
        player->AITarget.Reset();
        player->DropWeapon();
        player->StopCastingRay();
    }
};

struct RateCase {
    const char* name;
    float rate;
};

class SteeringRateTest : public SteeringTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(SteeringRateTest, TheRigTurnsTowardsThePathPointAtItsSteeringRate) {
    player->RotateSpeed = GetParam().rate;
    MakeMarker("Point", {10, Eye, 0}, "PathPoint");  // due east: heading 90
    // Half a second leaves the turn unfinished at all three rates, so a wrong rate shows up as a
    // wrong heading. After a long run they would all read 90.
    const int frames = 25;
    engine.StepFrames(frames);
    EXPECT_NEAR(Yaw(rig->GetTransform()), ReferenceYaw(0, 90, GetParam().rate, Step, frames), 0.3f);
    EXPECT_NEAR(rig->GetTransform().Forward().y, 0, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Rates, SteeringRateTest,
                         ::testing::Values(RateCase{"Default", 2.0f}, RateCase{"Engaged", 5.0f},
                                           RateCase{"AfterRelease", 2.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SteeringTest, AnEngagedGuardsTargetWinsOverThePathPointAndAfterReleaseTheRigTurnsBackAtTwoAndAHalf) {
    MakeMarker("Point", {10, Eye, 0}, "PathPoint");           // heading 90
    // The marker keeps the default tag, so it is reached through AITarget and not by the search
    // for path points.
    GameObject* guardEyes = MakeMarker("GuardEyes", {-10, 1.6f, 0});  // heading -90
    Engage(guardEyes);
    engine.StepFrames(20);
    const float engagedYaw = Yaw(rig->GetTransform());
    EXPECT_NEAR(engagedYaw, ReferenceYaw(0, -90, 5.0f, Step, 20), 0.3f);
    EXPECT_LT(engagedYaw, -45.0f) << "the rig turned towards the guard, away from the path point";

    Release();
    engine.StepFrames(20);
    const float releasedYaw = Yaw(rig->GetTransform());
    // The reference starts from the measured heading, so a small error in the first turn is not
    // counted again in the second.
    EXPECT_NEAR(releasedYaw, ReferenceYaw(engagedYaw, 90, 2.5f, Step, 20), 0.3f);
    // Plain subtraction is enough because both headings lie between -90 and 90, far from the wrap
    // at 180.
    EXPECT_GT(std::fabs(releasedYaw - ReferenceYaw(engagedYaw, 90, 2.0f, Step, 20)), 1.0f)
        << "after a release the rate stays 2.5, it does not fall back to 2.0";
}

TEST_F(SteeringTest, SteeringIsHorizontalEvenWhenTheTargetIsFarAboveTheRig) {
    MakeMarker("Point", {6, Eye + 8, 6}, "PathPoint");  // heading 45, high up
    // Four seconds at 0.04 a frame leave about 0.96^200, or 0.0003, of the turn, well inside the
    // half degree allowed.
    engine.StepFrames(200);
    EXPECT_NEAR(Yaw(rig->GetTransform()), 45.0f, 0.5f);
    EXPECT_NEAR(rig->GetTransform().Forward().y, 0, 1e-5f);
    EXPECT_NEAR(rig->GetTransform().Up().y, 1, 1e-5f);
}

TEST_F(SteeringTest, WithoutAPathPointTheRigKeepsItsHeadingAndPicksUpOneAsSoonAsItAppears) {
    engine.StepFrames(10);
    EXPECT_FALSE(player->PathPoint);
    EXPECT_NEAR(Yaw(rig->GetTransform()), 0, 1e-3f);

    GameObject* point = MakeMarker("Point", {10, Eye, 0}, "PathPoint");
    // One frame has to cover both finding the point and the first step of the turn, which is about
    // 3.28 degrees at the rate of 2.0.
    engine.StepFrames(1);
    EXPECT_EQ(player->PathPoint.Get(), point);
    EXPECT_NEAR(Yaw(rig->GetTransform()), ReferenceYaw(0, 90, 2.0f, Step, 1), 0.05f);
}

TEST_F(SteeringTest, ADestroyedPathPointIsReplacedByTheNextOneTaggedPathPoint) {
    GameObject* first = MakeMarker("First", {10, Eye, 0}, "PathPoint");
    engine.StepFrames(2);
    ASSERT_EQ(player->PathPoint.Get(), first);
    // The old point goes before the new one is made, and a single frame must be enough to move
    // from the dead reference to the live one.
    Engine::Destroy(first);
    GameObject* second = MakeMarker("Second", {-10, Eye, 0}, "PathPoint");
    engine.StepFrames(1);
    EXPECT_EQ(player->PathPoint.Get(), second);
}

TEST_F(SteeringTest, APathPointHandedOnByAGateIsFollowedInsteadOfTheOneFoundBySearch) {
    MakeMarker("Found", {10, Eye, 0}, "PathPoint");
    // Two frames let the search settle on this point first, so the assignment below replaces a
    // point already held.
    engine.StepFrames(2);
    GameObject* next = MakeMarker("Next", {0, Eye, -10});  // heading 180, found by no search
    player->PathPoint = next;
    engine.StepFrames(300);
    EXPECT_EQ(player->PathPoint.Get(), next);
    // 180 and -180 are the same heading and Yaw may return either, hence the absolute value.
    EXPECT_NEAR(std::fabs(Yaw(rig->GetTransform())), 180.0f, 0.5f);
}

TEST_F(SteeringTest, ResetViewFacesThePathPointAtOnceIncludingItsHeight) {
    GameObject* point = MakeMarker("Point", {0, Eye + 5, 10}, "PathPoint");
    player->PathPoint = point;
    player->ResetView();
    // This is the point minus the rig's origin: the Eye heights cancel and leave 5 up and 10
    // ahead, or about (0, 0.447, 0.894). No frame is stepped, so the turn cannot come from
    // steering.
    Vector3 expected = Vector3{0, 5, 10}.Normalized();
    Vector3 forward = rig->GetTransform().Forward();
    EXPECT_NEAR(forward.x, expected.x, 1e-3f);
    EXPECT_NEAR(forward.y, expected.y, 1e-3f);
    EXPECT_NEAR(forward.z, expected.z, 1e-3f);
}

TEST_F(SteeringTest, ResetViewWithoutAPathPointSearchesForOneAndLeavesTheHeading) {
    GameObject* point = MakeMarker("Point", {10, Eye, 0}, "PathPoint");
    player->PathPoint.Reset();
    // No frame has run since the marker was made, so ResetView itself must find it. Finding it
    // does not turn the rig in the same call.
    player->ResetView();
    EXPECT_EQ(player->PathPoint.Get(), point);
    EXPECT_NEAR(Yaw(rig->GetTransform()), 0, 1e-3f);
}

TEST_F(SteeringTest, ADisabledControllerNeitherTurnsNorMoves) {
    MakeMarker("Point", {10, Eye, 0}, "PathPoint");
    // Disabled before any frame could see the marker, so even one step of steering would show as a
    // turn.
    player->SetEnabled(false);
    Vector3 before = rig->GetTransform().Position();
    engine.StepFrames(30);
    EXPECT_NEAR(Yaw(rig->GetTransform()), 0, 1e-3f);
    EXPECT_NEAR((rig->GetTransform().Position() - before).Magnitude(), 0, 1e-5f);
}

}  // namespace
