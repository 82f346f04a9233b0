/*
 * Tests jumping, landing, footstep sounds and camera bob on flat ground. Both fixtures let the rig
 * settle for 20 frames, so that its arrival on the floor is over before anything is measured.
 * Input goes in through the button and joystick helpers, frames are stepped, and the controller's
 * own fields are read back. Expected heights, durations and step rates are computed from the rig's
 * current values, so retuning the rig does not by itself break them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio/AudioClip.h"
#include "engine/PhysicsScene/Physics.h"
#include "game/FirstPersonController.h"
#include "plugins/CrossPlatformInput/CrossPlatformInputManager.h"
#include "plugins/FirstPerson/FirstPersonRecording.h"
#include "plugins/TouchInput/TouchControls.h"
#include "tests/player/PlayerTestSupport.h"

using namespace PlayerTest;
using CrossPlatformInput::CrossPlatformInputManager;
using Engine::AudioClip;
using Engine::Vector3;
using TouchInput::TouchControls;
using Clips = std::vector<std::shared_ptr<AudioClip>>;

namespace {

class JumpTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SpawnRig();
        Settle(20);
    }
    // Local to the parent, so the rig's own rise and fall does not show up as camera bob.
    float CameraHeight() const { return player->m_Camera->GetTransform().LocalPosition().y; }
};

TEST_F(JumpTest, AJumpRisesToTheHeightItsSpeedAndScaledGravityGiveAndLandsWithTheLandingSound) {
    ASSERT_TRUE(player->m_CharacterController->IsGrounded());
    const float groundY = rig->GetTransform().Position().y;
    const float restingCamera = CameraHeight();
    // Only the difference counts: earlier landings may already have been recorded.
    const int bobsBefore = FirstPerson::FirstPersonRecording::Calls().Count("LerpControlledBob.DoBobCycle");

    CrossPlatformInputManager::TapButton("Jump");
    // The tap is not acted on at once, so the test waits up to half a second for the jump to
    // begin.
    ASSERT_TRUE(engine.StepUntil([&] { return player->m_Jumping; }, 0.5));
    EXPECT_FALSE(player->m_Jump) << "the request is used up by the jump";
    EXPECT_EQ(player->m_AudioSource->clip, player->m_JumpSound);
    EXPECT_TRUE(player->m_AudioSource->IsPlaying());

    float apex = groundY;
    int airborneFrames = 0;
    // The limit of 200 frames, 4 s, turns a jump that never lands into a failed check and not an
    // endless loop.
    while (player->m_Jumping && airborneFrames < 200) {
        engine.StepFrames(1);
        apex = std::max(apex, rig->GetTransform().Position().y);
        ++airborneFrames;
    }
    // Gravity points down, so its y is negative; the sign is flipped to get a positive
    // deceleration.
    const float g = -Engine::Physics::Gravity().y * player->m_GravityMultiplier;
    const float v = player->m_JumpSpeed;
    // Ballistic motion gives a rise of v²/2g and a flight time of 2v/g. With v = 10 and g = 20,
    // for example, that is 2.5 units and 1 s, or 50 frames. The tolerances absorb the error of
    // moving in discrete steps.
    EXPECT_NEAR(apex - groundY, v * v / (2 * g), 0.08f);
    EXPECT_NEAR(airborneFrames * Step, 2 * v / g, 0.06f);

    EXPECT_FALSE(player->m_Jumping);
    EXPECT_EQ(player->m_AudioSource->clip, player->m_LandSound);
    EXPECT_TRUE(player->m_AudioSource->IsPlaying());
    // Landing puts the next footstep half a unit of cycle ahead, so that a step sound does not
    // follow right on the landing sound.
    EXPECT_FLOAT_EQ(player->m_NextStep, player->m_StepCycle + 0.5f);
    EXPECT_EQ(FirstPerson::FirstPersonRecording::Calls().Count("LerpControlledBob.DoBobCycle"), bobsBefore + 1);
    EXPECT_NEAR(rig->GetTransform().Position().y, groundY, 0.02f);

    float lowest = restingCamera;
    for (int i = 0; i < 10; ++i) {
        engine.StepFrames(1);
        lowest = std::min(lowest, CameraHeight());
    }
    // Half of the bob amount is enough to prove a dip, since sampling once per frame can miss the
    // exact lowest point.
    EXPECT_LT(lowest, restingCamera - 0.5f * player->m_JumpBob.BobAmount) << "the camera dips on landing";
    engine.StepFrames(30);
    EXPECT_NEAR(CameraHeight(), restingCamera, 1e-4f) << "and comes back up";
}

// A press made in flight must survive as a pending request until the ground is reached, and must
// then be spent by exactly one jump.
TEST_F(JumpTest, AJumpPressedInTheAirIsKeptAndJumpsAgainOnLanding) {
    CrossPlatformInputManager::TapButton("Jump");
    ASSERT_TRUE(engine.StepUntil([&] { return player->m_Jumping; }, 0.5));
    engine.StepFrames(5);
    CrossPlatformInputManager::TapButton("Jump");
    engine.StepFrames(3);
    EXPECT_TRUE(player->m_Jump);
    EXPECT_TRUE(player->m_Jumping);
    // A jump starts in the one physics step whose move goes up at exactly the jump speed.
    int jumpsStarted = 0;
    for (int i = 0; i < 100; ++i) {
        engine.StepFrames(1);
        // Exact comparison is intended: the jump assigns this value, and gravity changes it on the
        // following step. Held over 100 frames, the count shows that the request neither gets lost
        // nor repeats.
        if (player->m_MoveDir.y == player->m_JumpSpeed) ++jumpsStarted;
    }
    EXPECT_EQ(jumpsStarted, 1);
    EXPECT_FALSE(player->m_Jump);
}

class FootstepTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SpawnRig();
        Settle(20);
    }
};

TEST_F(FootstepTest, WalkingPlaysAFootstepEveryStepIntervalNeverTheSameClipTwiceInARow) {
    ASSERT_GE(player->m_FootstepSounds.size(), 2u);
    // Raw pointers serve as identities for the clips; they are compared later to prove that no
    // foreign clip was played.
    const std::set<AudioClip*> shipped = [&] {
        std::set<AudioClip*> s;
        for (auto& c : player->m_FootstepSounds) s.insert(c.get());
        return s;
    }();
    TouchControls::HoldAxes("Joystick", 0, 1);

    std::vector<AudioClip*> played;
    // Footsteps are detected by comparing the clip list with a copy from the frame before, because
    // each one reorders the list.
    Clips before = player->m_FootstepSounds;
    const int frames = 300;  // 6 s
    for (int i = 0; i < frames; ++i) {
        engine.StepFrames(1);
        const Clips& now = player->m_FootstepSounds;
        if (now == before) continue;
        // One footstep: the clip played moved to entry 0 and the one there took its place.
        size_t n = 0;
        // Finds the other half of the swap. If n stays 0, no entry but the first changed, which is
        // not a swap, and the assertion below stops the test.
        for (size_t k = 1; k < now.size(); ++k)
            if (now[k] != before[k]) n = k;
        ASSERT_NE(n, 0u);
        EXPECT_EQ(now[0], before[n]);
        EXPECT_EQ(now[n], before[0]);
        for (size_t k = 1; k < now.size(); ++k) {
            if (k == n) continue;
            EXPECT_EQ(now[k], before[k]) << "entry " << k << " stays";
        }
        EXPECT_TRUE(player->m_AudioSource->IsPlaying());
        played.push_back(now[0].get());
        before = now;
    }

    // Step rate: (the capsule's speed + run speed x run-step factor) / interval, the capsule
    // moving at the run speed on flat ground.
    const float speed = player->m_RunSpeed;
    // The cycle grows by speed plus speed times the run factor each second. With speed 5, factor
    // 0.7 and interval 5, for example, that is 8.5 / 5 = 1.7 steps a second, or about 10 in 6 s.
    // The margin of 1.5 covers the start and an unfinished last step.
    const float perSecond = (speed + speed * player->m_RunstepLenghten) / player->m_StepInterval;
    EXPECT_NEAR(static_cast<float>(played.size()), perSecond * frames * Step, 1.5f);
    for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << "footstep " << i;
    std::set<AudioClip*> distinct(played.begin(), played.end());
    for (AudioClip* c : distinct) EXPECT_EQ(shipped.count(c), 1u);
    EXPECT_GE(distinct.size(), 3u) << "the picks vary over the shipped clips";
}

TEST_F(FootstepTest, StandingStillPlaysNoFootstepsAndTheCameraStaysAtRest) {
    const Clips before = player->m_FootstepSounds;
    engine.StepFrames(150);
    EXPECT_EQ(player->m_FootstepSounds, before);
    // Exactly zero, because without movement nothing may be added to the cycle at all.
    EXPECT_EQ(player->m_StepCycle, 0.0f);
    const Vector3 camera = player->m_Camera->GetTransform().LocalPosition();
    EXPECT_NEAR((camera - player->m_OriginalCameraPosition).Magnitude(), 0, 1e-5f);
}

// The cycle must follow the motion achieved, not the input held. The wall's near face is at z =
// 0.8, so the rig is stopped within the first 30 frames, and from then on a full push leaves both
// the cycle and the clip list unchanged.
TEST_F(FootstepTest, PushingAgainstAWallPlaysNoFootsteps) {
    MakeBox("Wall", {0, 1.5f, 1.0f}, {6, 3, 0.4f});
    TouchControls::HoldAxes("Joystick", 0, 1);
    engine.StepFrames(30);  // up against it
    const Clips before = player->m_FootstepSounds;
    const float cycle = player->m_StepCycle;
    engine.StepFrames(150);
    EXPECT_EQ(player->m_FootstepSounds, before);
    EXPECT_EQ(player->m_StepCycle, cycle);
}

struct FewClipsCase {
    const char* name;
    int clips;
};

class FewFootstepClipsTest : public FootstepTest, public ::testing::WithParamInterface<FewClipsCase> {};

TEST_P(FewFootstepClipsTest, ARigWithFewerThanTwoFootstepClipsKeepsWalkingAndWarnsOnce) {
    // Cut down after the rig has started, so the shortage is met when a footstep is due, not at
    // load.
    player->m_FootstepSounds.resize(static_cast<size_t>(GetParam().clips));
    TouchControls::HoldAxes("Joystick", 0, 1);
    const Vector3 start = Flat();
    engine.StepFrames(150);
    // 150 frames are 3 s; the bound asks for 90 percent of the run distance over 2.9 s, which
    // leaves room for getting under way.
    EXPECT_GT((Flat() - start).Magnitude(), 0.9f * player->m_RunSpeed * 2.9f);
    // The walk is long enough for several footsteps, so a count of one shows that the warning is
    // not repeated for each of them.
    EXPECT_EQ(engine.CountLogs("footstep clip(s), at least two are needed"), 1);
    EXPECT_EQ(player->m_FootstepSounds.size(), static_cast<size_t>(GetParam().clips));
}

INSTANTIATE_TEST_SUITE_P(Clips, FewFootstepClipsTest,
                         ::testing::Values(FewClipsCase{"OneClip", 1}, FewClipsCase{"NoClips", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FootstepTest, TheCameraBobsWhileWalkingAndSettlesBackWhenTheRigStops) {
    const Vector3 rest = player->m_OriginalCameraPosition;
    TouchControls::HoldAxes("Joystick", 0, 1);
    float lowest = rest.y, highest = rest.y, widest = 0;
    for (int i = 0; i < 100; ++i) {
        engine.StepFrames(1);
        Vector3 p = player->m_Camera->GetTransform().LocalPosition();
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        // Sideways motion is taken as the largest offset to either side, while the vertical check
        // uses the full distance between highest and lowest.
        widest = std::max(widest, std::fabs(p.x - rest.x));
    }
    EXPECT_GT(highest - lowest, 0.5f * player->m_HeadBob.VerticalBobRange);
    EXPECT_GT(widest, 0.5f * player->m_HeadBob.HorizontalBobRange);

    TouchControls::ReleaseAxes("Joystick");
    // The camera needs some frames to return after release; only its height is checked here.
    engine.StepFrames(20);
    EXPECT_NEAR(player->m_Camera->GetTransform().LocalPosition().y, rest.y, 1e-4f);
}

}  // namespace
