/*
 * Tests how joystick input becomes motion, and how the rig deals with ledges and loose bodies. The
 * path runs from the held joystick through the controller's axesInputType to the capsule, and the
 * tests measure the outcome as distance per stepped time. Spawning is left to each test and not
 * done in SetUp, since some need a heading, a lowered floor or a settled crate before the rig
 * appears.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/PhysicsScene/Rigidbody.h"
#include "engine/Scene/GameObject.h"
#include "game/FirstPersonController.h"
#include "plugins/TouchInput/TouchControls.h"
#include "tests/player/PlayerTestSupport.h"

using namespace PlayerTest;
using Engine::GameObject;
using Engine::Vector3;
using TouchInput::TouchControls;
using Mode = FirstPersonController::AxesInputType;

namespace {

class MovementTest : public PlayerFixture {
protected:
    void Spawn(float yaw = 0) {
        SpawnRig({}, yaw);
        Settle();
    }
    // The push is held, not momentary, so it keeps driving the rig through all frames stepped
    // afterwards.
    void Push(float x, float y) { TouchControls::HoldAxes("Joystick", x, y); }
};

struct MoveCase {
    const char* name;
    float yaw;           // heading of the rig, degrees
    float x, y;          // joystick push
    bool walking;        // m_IsWalking
    float runSpeed;      // m_RunSpeed (< 0: the shipped value)
    Vector3 direction;   // expected world direction of travel
    float speed;         // expected units per second (< 0: the shipped run speed)
};

class MoveTest : public MovementTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, TheJoystickMovesTheRigRelativeToItsFacingAtTheSpeedInUse) {
    const MoveCase& c = GetParam();
    Spawn(c.yaw);
    // Overrides come after Spawn, which creates the rig they apply to.
    player->m_IsWalking = c.walking;
    if (c.runSpeed >= 0) player->m_RunSpeed = c.runSpeed;
    // Read after the override, so a negative expected speed means whatever run speed is in force
    // now.
    const float speed = c.speed >= 0 ? c.speed : player->m_RunSpeed;

    Push(c.x, c.y);
    engine.StepFrames(3);  // the push reaches the joystick on the next frame, then the rig gets going
    // Measuring begins once the rig is under way; counting the idle first frames would lower the
    // average speed beyond the 2 percent allowed.
    const Vector3 start = Flat();
    const int frames = 50;
    engine.StepFrames(frames);
    const Vector3 travelled = Flat() - start;
    const float seconds = frames * Step;

    EXPECT_NEAR(travelled.Magnitude() / seconds, speed, 0.02f * speed);
    Vector3 dir = travelled.Normalized();
    Vector3 want = c.direction.Normalized();
    EXPECT_NEAR(dir.x, want.x, 0.01f);
    EXPECT_NEAR(dir.z, want.z, 0.01f);
    // A push of (1, 1) has a length of about 1.41, and must be cut to 1 or diagonals would be
    // faster than walking straight.
    EXPECT_LE(player->m_Input.Magnitude(), 1.0f + 1e-5f);
    EXPECT_TRUE(player->m_CharacterController->IsGrounded());
}

// At yaw 90 the rig faces +x, so its right is -z and its left +z. A push of (-1, -1) is therefore
// back, -x, plus left, +z, which gives the direction (-1, 0, 1).
INSTANTIATE_TEST_SUITE_P(
    Pushes, MoveTest,
    ::testing::Values(MoveCase{"StraightAhead", 0, 0, 1, false, -1, {0, 0, 1}, -1},
                      MoveCase{"DiagonalFullPushAtStraightLineSpeed", 0, 1, 1, false, -1, {1, 0, 1}, -1},
                      MoveCase{"RightWhileFacingEast", 90, 1, 0, false, -1, {0, 0, -1}, -1},
                      MoveCase{"BackLeftDiagonalWhileFacingEast", 90, -1, -1, false, -1, {-1, 0, 1}, -1},
                      MoveCase{"TunnelRunSpeedGovernsTheShippedRig", 0, 0, 1, false, 1.0f, {0, 0, 1}, 1.0f},
                      MoveCase{"WalkingUsesTheWalkSpeed", 0, 0, 1, true, -1, {0, 0, 1}, 2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
    const char* name;
    Mode mode;
    int stillStepsAfterSwitch;  // physics steps after switching back to GetAxis before the rig moves
};

class InputModeTest : public MovementTest, public ::testing::WithParamInterface<ModeCase> {};

// Only GetAxis mode may turn input into travel. In the other two modes the values arrive in
// horizontal and vertical but must have no effect. After the switch the test pins the exact step
// at which motion begins.
TEST_P(InputModeTest, StoredJoystickValuesDoNotMoveTheRigAndSwitchingBackMovesFromTheRightStep) {
    const ModeCase& c = GetParam();
    Spawn();
    player->axesInputType = c.mode;
    // Broadcasting needs a receiver, whereas a bound handler is registered by the controller
    // itself.
    if (c.mode == Mode::Broadcasting) TouchControls::SetBroadcastTarget("Joystick", rig);
    // The vector (0.6, 0.8) has length 1, so the first moving step should cover the full run speed
    // times Step.
    Push(0.6f, 0.8f);
    const Vector3 start = rig->GetTransform().Position();
    engine.StepFrames(20);

    EXPECT_NEAR(player->horizontal, 0.6f, 1e-4f) << "the kit's values are stored";
    EXPECT_NEAR(player->vertical, 0.8f, 1e-4f);
    EXPECT_NEAR((rig->GetTransform().Position() - start).Magnitude(), 0, 1e-6f) << "but the rig does not move";
    EXPECT_EQ(player->binded, c.mode == Mode::BindAxes);
    EXPECT_EQ(TouchControls::BoundHandlerCount("Joystick"), c.mode == Mode::BindAxes ? 1 : 0);

    player->axesInputType = Mode::GetAxis;
    // In the BindAxes case one more step passes without motion; in the Broadcasting case this loop
    // does not run, and the very next frame has to move.
    for (int i = 0; i < c.stillStepsAfterSwitch; ++i) {
        engine.StepFrames(1);
        EXPECT_NEAR((rig->GetTransform().Position() - start).Magnitude(), 0, 1e-6f) << "step " << i;
    }
    EXPECT_FALSE(player->binded);
    EXPECT_EQ(TouchControls::BoundHandlerCount("Joystick"), 0);
    engine.StepFrames(1);
    Vector3 moved = rig->GetTransform().Position() - start;
    // Only x and z are measured, which keeps any vertical settling out of the distance.
    EXPECT_NEAR(std::hypot(moved.x, moved.z), player->m_RunSpeed * Step, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Modes, InputModeTest,
                         ::testing::Values(ModeCase{"BindAxes", Mode::BindAxes, 1},
                                           ModeCase{"Broadcasting", Mode::Broadcasting, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovementTest, BroadcastValuesAreIgnoredOutsideBroadcastingMode) {
    Spawn();
    // Called directly, as a broadcast would do, while the rig is still in its default mode; the
    // values must be dropped and not stored for later.
    player->GetPlayerAxes(0.3f, 0.4f, Engine::TouchPhase::Moved);
    EXPECT_EQ(player->horizontal, 0.0f);
    EXPECT_EQ(player->vertical, 0.0f);
    player->axesInputType = Mode::Broadcasting;
    player->GetPlayerAxes(0.3f, 0.4f, Engine::TouchPhase::Moved);
    EXPECT_EQ(player->horizontal, 0.3f);
    EXPECT_EQ(player->vertical, 0.4f);
}

TEST_F(MovementTest, DisablingTheControllerInBindAxesModeReleasesTheHandlerAndEnablingBindsItAgain) {
    Spawn();
    player->axesInputType = Mode::BindAxes;
    engine.StepFrames(2);
    ASSERT_EQ(TouchControls::BoundHandlerCount("Joystick"), 1);
    player->SetEnabled(false);
    // No frame is stepped in between, so the release has to happen within the disabling call.
    // Binding again may take a frame or two.
    EXPECT_EQ(TouchControls::BoundHandlerCount("Joystick"), 0);
    EXPECT_FALSE(player->binded);
    player->SetEnabled(true);
    engine.StepFrames(2);
    EXPECT_EQ(TouchControls::BoundHandlerCount("Joystick"), 1);
}

TEST_F(MovementTest, WalkingOffALedgeFallsUnderScaledGravityAndLandsOnTheFloorBelow) {
    // The floor is lowered before the rig spawns, so the ledge is the first ground it finds. The
    // ledge covers z from -3 to 1 with its top at y = 0.
    floor->GetTransform().SetPosition({0, -3.5f, 0});  // the floor is 3 m below a ledge
    GameObject* ledge = MakeBox("Ledge", {0, -0.5f, -1}, {4, 1, 4});
    SpawnRig();
    Settle();
    ASSERT_TRUE(player->m_CharacterController->IsGrounded());
    Push(0, 1);
    // The loss of ground has to be seen first; otherwise the following wait would succeed at once
    // with the rig still on the ledge.
    ASSERT_TRUE(engine.StepUntil([&] { return !player->m_CharacterController->IsGrounded(); }, 3.0));
    ASSERT_TRUE(engine.StepUntil([&] { return player->m_CharacterController->IsGrounded(); }, 3.0));
    EXPECT_NEAR(rig->GetTransform().Position().y, -3.0f + StandingHeight, 0.05f);
    EXPECT_GT(rig->GetTransform().Position().z, 1.0f) << "it walked past the ledge's edge";
    (void)ledge;
}

struct PushCase {
    const char* name;
    bool kinematic;
    bool pushed;
};

class PushTest : public MovementTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushTest, WalkingIntoALooseBodyShovesItButAKinematicOneStays) {
    Spawn();
    // The crate's underside starts 0.01 above the floor, and the frames stepped before startZ is
    // taken let it come to rest.
    GameObject* crate = MakeBox("Crate", {0, 0.26f, 1.5f}, {0.5f, 0.5f, 0.5f});
    auto* body = crate->AddComponent<Engine::Rigidbody>();
    body->mass = 1;
    body->SetKinematic(GetParam().kinematic);
    engine.StepFrames(10);
    const float startZ = crate->GetTransform().Position().z;
    Push(0, 1);
    // 60 frames are 1.2 s, time enough to cover the gap to the crate and lean on it.
    engine.StepFrames(60);
    const float moved = crate->GetTransform().Position().z - startZ;
    if (GetParam().pushed)
        EXPECT_GT(moved, 0.1f);
    else
        EXPECT_NEAR(moved, 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, PushTest,
                         ::testing::Values(PushCase{"LooseCrate", false, true}, PushCase{"KinematicCrate", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ground contact with a loose body counts as a hit from above and must not be turned into a push.
// No joystick is held, so any sideways drift of the crate could only come from the rig standing on
// it.
TEST_F(MovementTest, StandingOnALooseBodyDoesNotShoveIt) {
    GameObject* crate = MakeBox("Crate", {0, 0.3f, 0}, {2, 0.6f, 2});
    auto* body = crate->AddComponent<Engine::Rigidbody>();
    body->mass = 1;
    engine.StepFrames(20);  // the crate settles on the floor
    // The crate's top is at 0.6, so the rig is spawned that much higher than on the bare floor.
    SpawnRig({0, 0.6f, 0});
    engine.StepFrames(60);
    EXPECT_TRUE(player->m_CharacterController->IsGrounded());
    EXPECT_NEAR(crate->GetTransform().Position().x, 0, 1e-3f);
    EXPECT_NEAR(crate->GetTransform().Position().z, 0, 1e-3f);
}

}  // namespace
