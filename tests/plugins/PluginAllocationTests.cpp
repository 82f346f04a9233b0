/*
 * Counts heap allocations while the touch controls and first-person camera effects run frame after
 * frame. One component, the rig, receives stick axes through a bound handler and a broadcast,
 * polls the jump button and drives the bobbing. The single test first warms everything up, then
 * demands zero allocations over 120 frames of play, and again over 120 frames with a dialog open.
 * State checks around each measurement show that the features were really active.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Graphics/Camera.h"
#include "engine/Input/Input.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/AllocationCounter.h"
#include "engine/UI/EventSystem.h"
#include "plugins/CrossPlatformInput/CrossPlatformInputManager.h"
#include "plugins/CrossPlatformInput/TouchButton.h"
#include "plugins/FirstPerson/CurveControlledBob.h"
#include "plugins/FirstPerson/FOVKick.h"
#include "plugins/FirstPerson/LerpControlledBob.h"
#include "plugins/NativeServices/NativeBinding.h"
#include "plugins/NativeServices/NativeDialogs.h"
#include "plugins/TouchInput/TouchControls.h"
#include "plugins/TouchInput/TouchJoystick.h"
#include "tests/plugins/PluginTestSupport.h"

using Engine::AllocationCounter;
using Engine::GameObject;
using Engine::TouchPhase;

namespace {

class Rig final : public Engine::Component, public TouchInput::AxesReceiver {
public:
    float x = 0, y = 0;
    float horizontal = 0;
    int jumps = 0;
    FirstPerson::CurveControlledBob headBob;
    FirstPerson::LerpControlledBob jumpBob;
    FirstPerson::FOVKick fovKick;
    // Both delivery routes overwrite the same two floats. Appending to a list here would itself
    // allocate and spoil the zero count.
    void OnAxes(float ax, float ay, TouchPhase) { x = ax, y = ay; }
    void GetPlayerAxes(float ax, float ay, TouchPhase) override { x = ax, y = ay; }
    void Update() override {
        if (CrossPlatformInput::CrossPlatformInputManager::GetButtonDown("Jump")) ++jumps;
        horizontal = CrossPlatformInput::CrossPlatformInputManager::GetAxis("Horizontal");
    }
    void FixedUpdate() override { headBob.DoHeadBob(3); }
};

TEST(PluginAllocationTest, SteeringJumpingBobbingAndAnOpenDialogAllocateNothingPerFrameOnceWarm) {
    Engine::TestEngine engine;
    GameObject* canvas = PluginTests::MakeCanvas("Gameplay");
    PluginTests::MakeElement("Stick", canvas, 0, 0, 400, 400)->AddComponent<TouchInput::TouchJoystick>();
    PluginTests::MakeElement("Jump", canvas, 1000, 100, 200, 200)->AddComponent<CrossPlatformInput::TouchButton>();
    GameObject* rigObject = GameObject::Create("Rig");
    GameObject* cameraObject = GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    auto* rig = rigObject->AddComponent<Rig>();
    rig->headBob.Setup(*camera, 1.5f);
    rig->fovKick.Setup(*camera);
    // Long durations keep both routines started below running past the warm-up, so their per-frame
    // work falls inside the counted frames.
    rig->fovKick.TimeToIncrease = 30;
    rig->jumpBob.BobDuration = 30;
    TouchInput::TouchControls::BindAxes("Joystick", rig, &Rig::OnAxes);
    TouchInput::TouchControls::SetBroadcastTarget("Joystick", rigObject);
    rig->StartRoutine(rig->fovKick.FOVKickUp());
    rig->StartRoutine(rig->jumpBob.DoBobCycle());

    // A finger circles on the stick while another holds the jump button down.
    auto queueCircle = [](int frames, int from) {
        for (int i = from; i < from + frames; ++i) {
            float a = static_cast<float>(i) * 0.2f;
            Engine::UI::EventSystem::InjectPointerMove({200 + 80 * std::cos(a), 200 + 80 * std::sin(a)}, 1);
        }
    };
    Engine::UI::EventSystem::InjectPointerDown({1100, 200}, 2);
    Engine::UI::EventSystem::InjectPointerDown({200, 200}, 1);
    queueCircle(60, 0);
    // Pointer 1 has one press and 60 moves queued, which matches the 61 frames.
    engine.StepFrames(61);
    ASSERT_TRUE(TouchInput::TouchControls::IsDriven("Joystick"));
    // Pointer 2 is never released, so the press edge counts once while GetButton stays true.
    ASSERT_EQ(rig->jumps, 1);
    ASSERT_TRUE(CrossPlatformInput::CrossPlatformInputManager::GetButton("Jump"));
    ASSERT_TRUE(rig->fovKick.OriginalFov() > 0);

    // The moves are queued before counting starts, so the cost of injecting them stays out.
    // Starting at 60 continues the circle from the angle where the warm-up stopped.
    queueCircle(120, 60);
    EXPECT_EQ(AllocationCounter::During([&] { engine.StepFrames(120); }), 0u);
    EXPECT_GT(std::fabs(rig->x) + std::fabs(rig->y), 0.1f);

    // Then a dialog comes up over the game (the stick lets go under it) while a key steers.
    Engine::UI::EventSystem::InjectPointerUp({200, 200}, 1);
    NativeServices::NativeBinding::UI().ShowAlertDialogWithSingleButton("Left open", "While the game runs below", "Ok");
    Engine::Input::InjectKey(Engine::Key::W, true);
    // These frames warm up the dialog and the switch to the keyboard before the second count.
    engine.StepFrames(10);
    ASSERT_TRUE(NativeServices::NativeDialogs::IsOpen());
    EXPECT_EQ(AllocationCounter::During([&] { engine.StepFrames(120); }), 0u);
    // W reads as full deflection, so the key has taken over from the stick.
    EXPECT_FLOAT_EQ(rig->y, 1.0f);
}

}  // namespace
