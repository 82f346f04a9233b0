/*
 * Checks a component that walks an object along a list of points, by stepping an engine with a
 * fixed frame time and comparing position, heading and target index with values worked out from
 * speed and time. MakeFollower builds the walker and sets its fields before any frame runs,
 * because the start is decided in the first frame. Advance then moves game time on, and ExpectNear
 * and Yaw turn the resulting transform into checks.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Content/Json.h"
#include "engine/Content/Template.h"
#include "engine/Math/Math.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Time/Time.h"
#include "plugins/Waypoints/WaypointFollower.h"

using Engine::GameObject;
using Engine::Vector3;
using Waypoints::WaypointFollower;

namespace {

// Yaw is 0 along +z and 90 along +x, hence x before z in atan2. Negative results are shifted into
// 0..360, so a walker facing -x reads 270 and not -90.
float Yaw(const Engine::Transform& t) {
    const Vector3 f = t.Forward();
    float yaw = std::atan2(f.x, f.z) * Engine::Mathf::Rad2Deg;
    return yaw < 0 ? yaw + 360 : yaw;
}

// Steps frames until `seconds` more of game time have passed (StepSeconds rounds a float step up
// by a frame).
void Advance(Engine::TestEngine& engine, double seconds) {
    // The loop below stops within half a frame of the end, so rounding in the summed time can't
    // add a step. With 0.02 s frames, one second takes 50 steps: at 0.98 it steps again, at 1.00
    // it stops.
    const double end = Engine::Time::TimeSinceStart() + seconds;
    while (Engine::Time::TimeSinceStart() + engine.FrameStep() / 2 < end) engine.StepFrames(1);
}

// A tolerance of 0 demands exact equality, which the tests use where the object must not have
// moved at all.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

WaypointFollower* MakeFollower(std::vector<Vector3> points, float speed, float turnSpeed = 0, bool loop = true,
                               Vector3 at = {}) {
    GameObject* go = GameObject::Create("Walker");
    go->GetTransform().SetPosition(at);
    auto* f = go->AddComponent<WaypointFollower>();
    f->waypoints = std::move(points);
    f->speed = speed;
    f->turnSpeed = turnSpeed;
    f->loop = loop;
    return f;
}

// Each side is 4 long, so at speed 2 a side takes 2 s and a lap 8 s.
const std::vector<Vector3> Square{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};

struct PathCase {
    double time;
    Vector3 position;
    float yaw;
};

TEST(WaypointFollowerTest, ItWalksThePointsAtItsSpeedFacingTheWayAndLoopsBackToTheFirst) {
    Engine::TestEngine engine(0.02f);
    WaypointFollower* f = MakeFollower(Square, 2);
    Engine::Transform& t = f->GetTransform();
    double now = 0;
    // Times count from the start of the walk. At 2.5 s the walker has gone 5 units: 4 along the
    // first side and 1 up the second, at (4, 0, 1). The rows at 9 s and 17 s are one and two laps
    // after the 1 s row and must match it, so error must not build up over laps.
    for (PathCase c : std::vector<PathCase>{{1, {2, 0, 0}, 90},  {2.5, {4, 0, 1}, 0},  {5, {2, 0, 4}, 270},
                                            {7, {0, 0, 2}, 180}, {9, {2, 0, 0}, 90}, {17, {2, 0, 0}, 90}}) {
        Advance(engine, c.time - now);
        now = c.time;
        ExpectNear(t.Position(), c.position, 1e-3f, "at " + std::to_string(c.time) + " s");
        // DeltaAngle compares around the circle, so 359.99 against 0 counts as 0.01 apart.
        EXPECT_NEAR(Engine::Mathf::DeltaAngle(Yaw(t), c.yaw), 0, 0.05f) << "at " << c.time << " s";
    }
    EXPECT_TRUE(f->IsMoving());
}

TEST(WaypointFollowerTest, DistanceLeftWhenAPointIsReachedMidFrameIsWalkedOnTowardsTheNext) {
    // Large frames make the corner fall inside a step: at speed 3 each frame covers 0.75.
    Engine::TestEngine engine(0.25f);
    WaypointFollower* f = MakeFollower({{0, 0, 0}, {1, 0, 0}, {1, 0, 5}}, 3, 0, false);
    engine.StepFrames(2);  // 1.5 units: the corner at 1, then 0.5 along the second leg
    ExpectNear(f->GetTransform().Position(), {1, 0, 0.5f}, 1e-4f, "after the corner");
    EXPECT_EQ(f->CurrentIndex(), 2);
    // The remaining 4.5 units need six frames; the other four show that the walker stays at the
    // end.
    engine.StepFrames(10);
    ExpectNear(f->GetTransform().Position(), {1, 0, 5}, 1e-4f, "at the end");
    EXPECT_TRUE(f->ReachedEnd());
    EXPECT_FALSE(f->IsMoving());
}

TEST(WaypointFollowerTest, TurningTowardsANewLegTakesTheTurnRate) {
    Engine::TestEngine engine(0.02f);
    WaypointFollower* f = MakeFollower({{0, 0, 0}, {0, 0, 2}, {20, 0, 2}}, 2, 90);
    Advance(engine, 1.0);  // at the corner, still facing +z
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(Yaw(f->GetTransform()), 0), 0, 0.5f);
    Advance(engine, 0.5);
    // At 90 degrees a second, half a second of turning gives 45. One frame turns 1.8 degrees, so
    // the tolerance of 2 allows for starting a frame early or late.
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(Yaw(f->GetTransform()), 45), 0, 2.0f);
    Advance(engine, 1.0);
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(Yaw(f->GetTransform()), 90), 0, 0.05f);
}

TEST(WaypointFollowerTest, APausedFollowerHoldsItsPlaceAndLeavesTheTurningToOthersUntilResumed) {
    Engine::TestEngine engine(0.02f);
    WaypointFollower* f = MakeFollower(Square, 2);
    Engine::Transform& t = f->GetTransform();
    Advance(engine, 1);
    f->Pause();
    // Pausing twice doesn't nest: the single Resume below is enough, although both calls are
    // recorded.
    f->Pause();
    EXPECT_TRUE(f->IsPaused());
    EXPECT_FALSE(f->IsMoving());
    const Vector3 held = t.Position();
    t.SetRotation(Engine::Quaternion::Euler(0, 200, 0));  // a guard turning to what it saw
    Advance(engine, 3);
    ExpectNear(t.Position(), held, 0, "while paused");
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(Yaw(t), 200), 0, 0.01f);
    EXPECT_EQ(f->CurrentIndex(), 1);

    f->Resume();
    EXPECT_FALSE(f->IsPaused());
    Advance(engine, 1);
    // Pausing kept the target index, so the walk goes on from (2, 0, 0) to point 1, without
    // restarting or skipping ahead.
    ExpectNear(t.Position(), {4, 0, 0}, 1e-3f, "on to the point it was heading for");
    EXPECT_EQ(WaypointFollower::Calls().Count("Pause"), 2);
    EXPECT_EQ(WaypointFollower::Calls().Count("Resume"), 1);
    ASSERT_NE(WaypointFollower::Calls().Last("Resume"), nullptr);
    EXPECT_EQ(WaypointFollower::Calls().Last("Resume")->detail, "Walker");
}

TEST(WaypointFollowerTest, PointsAreInTheParentsSpaceAndTheWalkStartsFromWhereTheObjectStands) {
    Engine::TestEngine engine(0.02f);
    GameObject* level = GameObject::Create("Level");
    level->GetTransform().SetPosition({10, 0, 0});
    level->GetTransform().SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    WaypointFollower* f = MakeFollower({{0, 0, 2}, {0, 0, 6}}, 1, 0, false);
    f->GetTransform().SetParent(&level->GetTransform(), false);  // standing at the level's origin
    // The level's 90 degree yaw turns local +z into world +x, so local (0, 0, 6) becomes 10 + 6 =
    // 16 on x.
    EXPECT_EQ(f->WorldPoint(1).x, 16.0f);
    Advance(engine, 1);
    // The object stands short of the first point and walks to it at its normal speed; being placed
    // on the point would give x = 12 or more.
    ExpectNear(f->GetTransform().Position(), {11, 0, 0}, 1e-3f, "first leg, along the level's forward");
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(Yaw(f->GetTransform()), 90), 0, 0.05f);
    Advance(engine, 6);
    ExpectNear(f->GetTransform().Position(), {16, 0, 0}, 1e-3f, "the last point");
    level->GetTransform().SetPosition({10, 0, 5});
    engine.StepFrames(2);
    ExpectNear(f->GetTransform().Position(), {16, 0, 5}, 1e-3f, "a path ended stays with its level");
}

struct StartCase {
    const char* name;
    bool moveOnStart;
    std::int32_t startPoint;
    std::int32_t expectedIndex;
    Vector3 after1s;
};

// Cases print by name (their padding bytes are not values).
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class WaypointStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(WaypointStartTest, TheFirstFrameHeadsForTheStartPointOrWaitsForResume) {
    const StartCase& c = GetParam();
    Engine::TestEngine engine(0.02f);
    WaypointFollower* f = MakeFollower(Square, 2);
    f->moveOnStart = c.moveOnStart;
    f->startPoint = c.startPoint;
    // The index is -1 until the first frame has chosen a target.
    EXPECT_EQ(f->CurrentIndex(), -1);
    Advance(engine, 1);
    EXPECT_EQ(f->CurrentIndex(), c.expectedIndex);
    EXPECT_EQ(f->IsPaused(), !c.moveOnStart);
    ExpectNear(f->GetTransform().Position(), c.after1s, 1e-3f, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, WaypointStartTest,
    ::testing::Values(StartCase{"FromTheFirstPoint", true, 0, 1, {2, 0, 0}},
                      StartCase{"TowardsTheThirdPoint", true, 2, 2, {std::sqrt(2.0f), 0, std::sqrt(2.0f)}},
                      StartCase{"AnOutOfRangeStartCountsAsTheFirst", true, 9, 1, {2, 0, 0}},
                      StartCase{"PausedUntilResumed", false, 0, 0, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(WaypointFollowerTest, DegeneratePathsStandStill) {
    Engine::TestEngine engine(0.02f);
    WaypointFollower* none = MakeFollower({}, 2, 0, true, {1, 0, 1});
    // Looping over coincident points never uses up any distance, so carrying the leftover on to
    // the next point has to end by itself or the frame would hang.
    WaypointFollower* stacked = MakeFollower({{3, 0, 3}, {3, 0, 3}, {3, 0, 3}}, 2, 0, true, {3, 0, 3});
    WaypointFollower* still = MakeFollower(Square, 0);
    Advance(engine, 1);
    ExpectNear(none->GetTransform().Position(), {1, 0, 1}, 0, "no points");
    EXPECT_EQ(none->CurrentIndex(), -1);
    EXPECT_FALSE(none->IsMoving());
    ExpectNear(stacked->GetTransform().Position(), {3, 0, 3}, 0, "coincident points");
    ExpectNear(still->GetTransform().Position(), {0, 0, 0}, 0, "no speed");
}

TEST(WaypointFollowerTest, AStoppedClockHoldsTheWalk) {
    Engine::TestEngine engine(0.02f);
    WaypointFollower* f = MakeFollower(Square, 2);
    Advance(engine, 1);
    Engine::Time::SetTimeScale(0);
    // Frames are stepped directly because Advance waits for game time, which stands still at scale
    // 0, and would never return.
    engine.StepFrames(100);
    ExpectNear(f->GetTransform().Position(), {2, 0, 0}, 1e-3f, "paused game");
}

TEST(WaypointFollowerTest, TheAuthoredFieldsAreReadFromContent) {
    Engine::TestEngine engine(0.02f);
    Engine::Json doc = Engine::Json::parse(R"({"name": "Patrol", "components": [{"type": "WaypointFollower",
        "fields": {"waypoints": [[0, 0, 0], [0, 0, 3]], "speed": 1.5, "loop": false, "turnSpeed": 45,
                   "startPoint": 1, "moveOnStart": false}}]})");
    Engine::Template patrol(doc, "inline patrol");
    GameObject* go = Engine::Instantiate(patrol);
    ASSERT_NE(go, nullptr);
    auto* f = go->GetComponent<WaypointFollower>();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->waypoints.size(), 2u);
    EXPECT_EQ(f->waypoints[1], (Vector3{0, 0, 3}));
    EXPECT_FLOAT_EQ(f->speed, 1.5f);
    EXPECT_FALSE(f->loop);
    EXPECT_FLOAT_EQ(f->turnSpeed, 45);
    EXPECT_EQ(f->startPoint, 1);
    EXPECT_FALSE(f->moveOnStart);
    // Pause and Resume are callable by name, as animation events call them.
    engine.StepFrames(1);
    EXPECT_TRUE(f->InvokeMethod("Resume"));
    EXPECT_FALSE(f->IsPaused());
}

}  // namespace
