/*
 * Checks the first-person camera helpers: animation curves, the walking and landing bobs, the
 * field of view kick and the mouse look with its cursor lock. The fixture hangs a camera under a
 * rig that also carries a probe, and the tests use that probe to run code in Update or the physics
 * step and to start routines. Expected values come from simple curves worked out by hand, then
 * compared after a known number of frames or seconds. Several tests start a second routine over a
 * running one to check that the newer takes over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/Content/JsonCodec.h"
#include "engine/Graphics/Camera.h"
#include "engine/Input/Input.h"
#include "engine/Scene/GameObject.h"
#include "engine/Time/Time.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Image.h"
#include "plugins/FirstPerson/AnimationCurve.h"
#include "plugins/FirstPerson/CurveControlledBob.h"
#include "plugins/FirstPerson/FOVKick.h"
#include "plugins/FirstPerson/FirstPersonRecording.h"
#include "plugins/FirstPerson/LerpControlledBob.h"
#include "plugins/FirstPerson/MouseLook.h"
#include "tests/plugins/PluginTestSupport.h"

using Engine::GameObject;
using Engine::Key;
using Engine::Vector3;
using FirstPerson::AnimationCurve;
using FirstPerson::Keyframe;
using FirstPerson::WrapMode;

namespace {

struct CurveCase {
    float t;
    float expected;
};

TEST(AnimationCurveTest, ACurveInterpolatesItsKeysAndWrapsOutsideThem) {
    AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    // The slope is 2 between the keys; times -1 and 3 lie outside them and hold the end values 0
    // and 4.
    for (CurveCase c : std::vector<CurveCase>{{0, 0}, {0.5f, 1}, {1, 2}, {2, 4}, {-1, 0}, {3, 4}})
        EXPECT_NEAR(line.Evaluate(c.t), c.expected, 1e-5f) << c.t;

    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // With flat tangents the curve is 3t^2 - 2t^3, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625.
    for (CurveCase c : std::vector<CurveCase>{{0, 0}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1, 1}})
        EXPECT_NEAR(ease.Evaluate(c.t), c.expected, 1e-5f) << c.t;

    AnimationCurve saw = AnimationCurve::Linear(0, 0, 1, 1);
    saw.postWrapMode = WrapMode::Loop;
    saw.preWrapMode = WrapMode::PingPong;
    // After the last key the curve repeats, so 2.5 reads as 0.5. Before the first it mirrors, so
    // -0.25 reads as 0.25 and -1.5 is folded back to 0.5.
    for (CurveCase c : std::vector<CurveCase>{{1.25f, 0.25f}, {2.5f, 0.5f}, {-0.25f, 0.25f}, {-1.5f, 0.5f}})
        EXPECT_NEAR(saw.Evaluate(c.t), c.expected, 1e-5f) << c.t;

    // A curve without keys gives 0 at any time, and one with a single key gives that key's value
    // even far from its time.
    EXPECT_EQ(AnimationCurve{}.Evaluate(3), 0.0f);
    EXPECT_EQ((AnimationCurve{{1, 7, 0, 0}}.Evaluate(-5)), 7.0f);
}

TEST(AnimationCurveTest, AddedKeysKeepTheirTimeOrder) {
    AnimationCurve c;
    c.AddKey({2, 20, 0, 0});
    c.AddKey({0, 0, 0, 0});
    // The returned index is the place the key ended up in: time 1 goes between 0 and 2, although
    // it was added last.
    EXPECT_EQ(c.AddKey({1, 10, 0, 0}), 1);
    EXPECT_EQ(c.StartTime(), 0.0f);
    EXPECT_EQ(c.EndTime(), 2.0f);
}

TEST(FirstPersonFieldsTest, TheUtilitiesReadTheirAuthoredFields) {
    FirstPerson::CurveControlledBob bob;
    ASSERT_TRUE(Engine::FromJsonText(R"({"HorizontalBobRange": 0.1, "VerticaltoHorizontalRatio": 2,
        "Bobcurve": {"keys": [{"time": 0, "value": 0, "outTangent": 1}, {"time": 1, "value": 1, "inTangent": 1}],
                     "postWrapMode": "Loop"}})", bob));
    EXPECT_FLOAT_EQ(bob.HorizontalBobRange, 0.1f);
    EXPECT_FLOAT_EQ(bob.VerticalBobRange, 0.33f);  // absent: default kept
    EXPECT_FLOAT_EQ(bob.VerticaltoHorizontalRatio, 2.0f);
    EXPECT_EQ(bob.Bobcurve.Length(), 2);
    EXPECT_EQ(bob.Bobcurve.postWrapMode, WrapMode::Loop);
    // Both tangents are 1 over a rise of 1 in 1, so the curve is a straight line. A tangent lost
    // in reading would bend it away from 0.5 at the middle.
    EXPECT_NEAR(bob.Bobcurve.Evaluate(0.5f), 0.5f, 1e-5f);

    FirstPerson::FOVKick kick;
    FirstPerson::LerpControlledBob jump;
    FirstPerson::MouseLook look;
    ASSERT_TRUE(Engine::FromJsonText(R"({"FOVIncrease": 10, "TimeToIncrease": 0.5})", kick));
    ASSERT_TRUE(Engine::FromJsonText(R"({"BobDuration": 0.3, "BobAmount": 0.2})", jump));
    ASSERT_TRUE(Engine::FromJsonText(R"({"lockCursor": true, "MaximumX": 45})", look));
    EXPECT_FLOAT_EQ(kick.FOVIncrease, 10);
    EXPECT_FLOAT_EQ(kick.TimeToIncrease, 0.5f);
    EXPECT_FLOAT_EQ(jump.BobAmount, 0.2f);
    EXPECT_TRUE(look.lockCursor);
    EXPECT_FLOAT_EQ(look.MaximumX, 45);
}

class FirstPersonTest : public ::testing::Test {
protected:
    Engine::TestEngine engine;
    GameObject* rig = GameObject::Create("Rig");
    GameObject* cameraObject = nullptr;
    Engine::Camera* camera = nullptr;
    PluginTests::UpdateProbe* probe = nullptr;

    void SetUp() override {
        cameraObject = GameObject::Create("Camera");
        cameraObject->GetTransform().SetParent(&rig->GetTransform(), false);
        // No part of the rest position is zero, so a bob that replaces it instead of adding to it
        // fails on some axis.
        cameraObject->GetTransform().SetLocalPosition({0.1f, 0.8f, 0.25f});
        camera = cameraObject->AddComponent<Engine::Camera>();
        probe = rig->AddComponent<PluginTests::UpdateProbe>();
    }
};

struct BobCase {
    float stepInterval;
    float speed;
};

TEST_F(FirstPersonTest, TheHeadBobFollowsItsCurveAtTheStepInterval) {
    // A triangle over 0..2 makes each physics step's camera height easy to predict.
    for (BobCase c : std::vector<BobCase>{{1, 2.5f}, {2, 2.5f}, {1.5f, 6}}) {
        FirstPerson::CurveControlledBob bob;
        // The tangents match the straight sides: up with slope 1 to time 1, then down with slope
        // -1 to time 2.
        bob.Bobcurve = AnimationCurve{{0, 0, 1, 1}, {1, 1, 1, -1}, {2, 0, -1, -1}};
        bob.VerticalBobRange = 0.2f;
        bob.HorizontalBobRange = 0.1f;
        bob.VerticaltoHorizontalRatio = 2;
        bob.Setup(*camera, c.stepInterval);
        std::vector<Vector3> positions;
        // The callback holds a reference to this round's bob, which is why it is cleared before
        // the loop goes on to the next.
        probe->onFixedUpdate = [&] { positions.push_back(bob.DoHeadBob(c.speed)); };
        engine.StepSeconds(3.0);
        probe->onFixedUpdate = nullptr;

        // Three seconds hold about 150 physics steps. Without this check an empty list would pass
        // the loop below.
        ASSERT_GT(positions.size(), 100u);
        auto triangle = [](float t) { t = std::fmod(t, 2.0f); return t <= 1 ? t : 2 - t; };
        for (size_t n = 0; n < positions.size(); ++n) {
            // Step n reads the cycle reached after n steps of speed x 0.02 s / interval.
            float cycle = static_cast<float>(n) * c.speed * Engine::Time::FixedDeltaTime / c.stepInterval;
            // At speed 2.5 and interval 1 a step adds 0.05, so step 10 is at cycle 0.5 and x is
            // 0.1 + 0.1 x 0.5 = 0.15.
            ASSERT_NEAR(positions[n].x, 0.1f + 0.1f * triangle(cycle), 1e-3f) << n;
            // The vertical cycle runs at twice the pace because of the ratio of 2: at that same
            // step 10 it is already at 1, the peak, and y is 1.0.
            ASSERT_NEAR(positions[n].y, 0.8f + 0.2f * triangle(cycle * 2), 1e-3f) << n;
            ASSERT_FLOAT_EQ(positions[n].z, 0.25f);  // the rest depth is kept
        }
    }
}

TEST_F(FirstPersonTest, TheHeadBobStandsStillWithoutAStepInterval) {
    FirstPerson::CurveControlledBob bob;
    // The interval divides the distance walked, so 0 has no usable cycle. The bob is expected to
    // log this and stay at its start even when called with a speed.
    bob.Setup(*camera, 0);
    EXPECT_TRUE(engine.LogContains("is not positive"));
    probe->onFixedUpdate = [&] { bob.DoHeadBob(5); };
    engine.StepSeconds(0.5);
    EXPECT_EQ(bob.CyclePositionX(), 0.0f);
}

TEST_F(FirstPersonTest, TheFovKickReachesItsTargetOverItsTimeAndReturns) {
    camera->SetFieldOfView(60);
    FirstPerson::FOVKick kick;
    kick.FOVIncrease = 6;
    kick.TimeToIncrease = 0.5f;
    kick.TimeToDecrease = 1.0f;
    // Setup follows the change to 60, the view that the kick starts from and later returns to.
    kick.Setup(*camera);
    probe->StartRoutine(kick.FOVKickUp());
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 60);
    engine.StepSeconds(0.25);
    EXPECT_NEAR(camera->FieldOfView(), 63, 0.5f);  // the ease is halfway at half time
    // This makes 0.55 s in total, a little over the 0.5 s set, so that frame rounding cannot leave
    // the kick short of exactly 66.
    engine.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 66);

    probe->StartRoutine(kick.FOVKickDown());
    engine.StepSeconds(0.5);
    EXPECT_NEAR(camera->FieldOfView(), 63, 0.5f);
    engine.StepSeconds(0.55);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 60);
}

TEST_F(FirstPersonTest, AFovKickDownTakesOverFromAKickUpWhereTheViewIs) {
    camera->SetFieldOfView(60);
    FirstPerson::FOVKick kick;
    // A straight curve makes the halfway view plain: 60 + 10 x 0.5 = 65.
    kick.IncreaseCurve = AnimationCurve::Linear(0, 0, 1, 1);
    kick.FOVIncrease = 10;
    kick.Setup(*camera);
    probe->StartRoutine(kick.FOVKickUp());
    engine.StepSeconds(0.5);
    float reached = camera->FieldOfView();
    ASSERT_NEAR(reached, 65, 0.5f);

    std::vector<float> seen;
    // Sampling starts before the second routine does, so the very first frame of the handover is
    // among the values checked.
    probe->onUpdate = [&] { seen.push_back(camera->FieldOfView()); };
    probe->StartRoutine(kick.FOVKickDown());
    engine.StepSeconds(0.6);
    // No jump back up to the full kick, and the old routine no longer pushes upwards.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1] + 1e-4f) << i;
    // The loop above compares neighbouring samples; this ties the first one to the view before the
    // handover, where a jump would otherwise go unseen.
    EXPECT_LE(seen.front(), reached + 1e-4f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 60);
}

TEST_F(FirstPersonTest, AFovKickWithoutACameraEndsAndSaysSo) {
    FirstPerson::FOVKick kick;
    auto handle = probe->StartRoutine(kick.FOVKickUp());
    // No frame has been stepped, so the routine must have ended within StartRoutine itself.
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(engine.LogContains("FOVKickUp before Setup"));
}

TEST_F(FirstPersonTest, TheJumpBobDipsByItsAmountAndComesBackOverTwiceItsDuration) {
    FirstPerson::LerpControlledBob bob;
    bob.BobDuration = 0.25f;
    bob.BobAmount = 0.1f;
    std::vector<float> offsets;
    probe->onUpdate = [&] { offsets.push_back(bob.Offset()); };
    probe->StartRoutine(bob.DoBobCycle());
    // True before any frame runs, as the routine's first part executes inside StartRoutine.
    EXPECT_TRUE(bob.IsBobbing());
    engine.StepFrames(15);  // 0.25 s at 1/60 s a frame: the bottom of the dip
    EXPECT_NEAR(bob.Offset(), 0.1f, 1e-5f);
    engine.StepFrames(6);
    // The way back also takes 15 frames, so after 6 of them 9/15 of the dip is left: 0.06.
    EXPECT_NEAR(bob.Offset(), 0.1f * (1 - 6.0f / 15), 1e-5f);
    engine.StepFrames(8);
    // 15 + 6 + 8 makes 29 frames, one short of the full cycle; the thirtieth must end it at
    // exactly 0.
    EXPECT_TRUE(bob.IsBobbing());
    engine.StepFrames(1);
    EXPECT_EQ(bob.Offset(), 0.0f);
    EXPECT_FALSE(bob.IsBobbing());

    auto peak = std::max_element(offsets.begin(), offsets.end());
    EXPECT_NEAR(*peak, 0.1f, 1e-5f);
    // Sorted up to the peak and sorted downwards after it means one smooth dip, with no step back
    // in either half.
    EXPECT_TRUE(std::is_sorted(offsets.begin(), peak));
    EXPECT_TRUE(std::is_sorted(peak, offsets.end(), std::greater<float>()));
}

TEST_F(FirstPersonTest, ANewJumpBobCycleTakesOverTheRunningOne) {
    FirstPerson::LerpControlledBob bob;
    bob.BobDuration = 0.2f;
    probe->StartRoutine(bob.DoBobCycle());
    // A full cycle takes 0.4 s, so the first is halfway back here and its offset is not zero. The
    // zero read next must therefore come from the new cycle's start.
    engine.StepSeconds(0.3);  // on its way back up
    probe->StartRoutine(bob.DoBobCycle());
    EXPECT_EQ(bob.Offset(), 0.0f);
    engine.StepSeconds(0.2);
    EXPECT_NEAR(bob.Offset(), bob.BobAmount, 1e-5f);  // the new cycle alone drives it
    // Slightly more than the 0.2 s of the way back, to allow for frame rounding.
    engine.StepSeconds(0.25);
    EXPECT_EQ(bob.Offset(), 0.0f);
    EXPECT_EQ(FirstPerson::FirstPersonRecording::Calls().Count("LerpControlledBob.DoBobCycle"), 2);
}

TEST_F(FirstPersonTest, TheCursorLockFollowsEscapeAndClicksInTheGameViewOnlyWithTheOptionOn) {
    PluginTests::KeyScript keys;
    FirstPerson::MouseLook look;
    look.Init(rig->GetTransform(), cameraObject->GetTransform());
    probe->onUpdate = [&] { look.UpdateCursorLock(); };
    auto clickAt = [&](Engine::Vector2 p) {
        // The click needs two frames, as its press and its release are handed out one frame apart.
        Engine::UI::EventSystem::Click(p);
        engine.StepFrames(2);
    };

    // The lock is held from the start, even with the option off, which is why Escape below is
    // expected to change nothing.
    EXPECT_TRUE(look.IsCursorLocked());
    keys.Press(Key::Escape);
    // Both key changes are made before the frame is stepped, so a single update has to notice a
    // key that is already up again.
    keys.Release(Key::Escape);
    engine.StepFrames(1);
    EXPECT_TRUE(look.IsCursorLocked());  // the option is off: nothing happens

    look.SetCursorLock(true);
    keys.Press(Key::Escape);
    keys.Release(Key::Escape);
    engine.StepFrames(1);
    EXPECT_FALSE(look.IsCursorLocked());

    // A click on the interface is play; a click in the game view takes the mouse again.
    GameObject* canvas = PluginTests::MakeCanvas("Hud");
    // The element covers 0..200 on both axes, so (100, 100) lands on it and (700, 500) misses it.
    PluginTests::MakeElement("Button", canvas, 0, 0, 200, 200)->AddComponent<Engine::UI::Image>();
    clickAt({100, 100});
    EXPECT_FALSE(look.IsCursorLocked());
    clickAt({700, 500});
    EXPECT_TRUE(look.IsCursorLocked());

    look.SetCursorLock(false);
    EXPECT_FALSE(look.IsCursorLocked());
    // The count agrees with the three changes seen above: freed by Escape, taken by the click,
    // freed by switching the option off.
    EXPECT_EQ(FirstPerson::FirstPersonRecording::Calls().Count("MouseLook.CursorLock"), 3);
}

TEST_F(FirstPersonTest, TheCursorLockSeesKeysOfFramesItWasNotUpdatedIn) {
    PluginTests::KeyScript keys;
    FirstPerson::MouseLook look;
    look.lockCursor = true;
    look.Init(rig->GetTransform(), cameraObject->GetTransform());
    // Updated only every third frame, as a physics-step caller may be.
    probe->onUpdate = [&] {
        // Updates fall on frames 3, 6, 9 and so on, so input that begins and ends between them
        // would be missed by asking about the current frame alone.
        if (Engine::Time::FrameCount() % 3 == 0) look.UpdateCursorLock();
    };
    engine.StepFrames(3);
    ASSERT_TRUE(look.IsCursorLocked());
    keys.Press(Key::Escape);  // down and up in frame 4, which has no update
    keys.Release(Key::Escape);
    engine.StepFrames(1);
    EXPECT_TRUE(look.IsCursorLocked());
    // Frames 5 and 6: the second is an update, and it must still learn of the Escape from frame 4.
    engine.StepFrames(2);
    EXPECT_FALSE(look.IsCursorLocked());

    Engine::UI::EventSystem::Click({700, 500});  // press in frame 7, release in 8
    // Neither 7 nor 8 is an update frame, so the lock cannot have changed yet; frame 9 is the one
    // that sees the finished click.
    engine.StepFrames(2);
    EXPECT_FALSE(look.IsCursorLocked());
    engine.StepFrames(1);
    EXPECT_TRUE(look.IsCursorLocked());
}

TEST_F(FirstPersonTest, TheMouseLookTurnsTheRigAndTheCameraAndClampsThePitch) {
    FirstPerson::MouseLook look;
    look.MaximumX = 30;
    look.Init(rig->GetTransform(), cameraObject->GetTransform());
    int frames = 0;
    probe->onUpdate = [&] {
        // 50 px right and 100 px down a frame: yaw 2 x 5 = 10 degrees, pitch 2 x 10 = 20 down.
        if (frames++ < 3) Engine::Input::InjectMouseMotion({50, -100});
        look.LookRotation(rig->GetTransform(), cameraObject->GetTransform());
    };
    engine.StepFrames(4);
    // Yaw is the plain sum, 3 x 10. It equals MaximumX by coincidence: that limit applies to the
    // pitch, as the next check shows.
    EXPECT_NEAR(rig->GetTransform().LocalEulerAngles().y, 30.0f, 1e-2f);
    EXPECT_NEAR(cameraObject->GetTransform().LocalEulerAngles().x, 30.0f, 1e-2f);  // 60 clamped to 30
}

}  // namespace
