/*
 * Checks how a named joystick's value is formed from keys, a dragged on-screen stick or a scripted
 * hold, and how it reaches game code by polling, bound handlers or a broadcast target. Tests
 * inject input, step the engine and then read the result, because input takes effect in a stepped
 * frame and not at the call. The joystick state is static, so each fixture test gets its own
 * engine, and the last test checks that a restart clears what the previous engine left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Content/ContentLoader.h"
#include "engine/Input/Input.h"
#include "engine/Scene/GameObject.h"
#include "engine/Time/Time.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "plugins/CrossPlatformInput/TouchButton.h"
#include "plugins/TouchInput/TouchControls.h"
#include "plugins/TouchInput/TouchJoystick.h"
#include "tests/plugins/PluginTestSupport.h"

using Engine::GameObject;
using Engine::Key;
using Engine::TouchPhase;
using Engine::Vector2;
using Engine::UI::EventSystem;
using TouchInput::TouchControls;
using TouchInput::TouchJoystick;

namespace {

// MakeStick never assigns a name, so these tests also rely on a new TouchJoystick driving the
// joystick called "Joystick".
constexpr const char* Stick = "Joystick";

// Equality compares floats exactly. That works for the expected lists here because 0, 0.5 and 1
// have exact binary forms; a value such as 0.3 would need a tolerance.
struct AxesCall {
    float x, y;
    TouchPhase phase;
    bool operator==(const AxesCall&) const = default;
};

// Collects what a bound handler or a broadcast receiver is given.
class AxesListener final : public Engine::Component, public TouchInput::AxesReceiver {
public:
    // The two routes are kept in separate lists, so a test can tell a missing or doubled call on
    // one from the other.
    std::vector<AxesCall> bound, broadcast;
    void OnAxes(float x, float y, TouchPhase phase) { bound.push_back({x, y, phase}); }
    void GetPlayerAxes(float x, float y, TouchPhase phase) override { broadcast.push_back({x, y, phase}); }
    bool WantsUpdate() const override { return false; }
};

class TouchControlsTest : public ::testing::Test {
protected:
    Engine::TestEngine engine;

    // A 400 x 400 stick area at the bottom-left of a pixel canvas; the base centre is (200, 200).
    TouchJoystick* MakeStick(float deadZone = 0, TouchInput::AxisOption option = TouchInput::AxisOption::Both) {
        GameObject* canvas = PluginTests::MakeCanvas("Gameplay");
        GameObject* area = PluginTests::MakeElement("Stick", canvas, 0, 0, 400, 400);
        // The area stays inactive while the fields are set, so the stick is first enabled with its
        // final settings and not with its defaults.
        area->SetActive(false);
        auto* stick = area->AddComponent<TouchJoystick>();
        // With a range of 100, deflection is the pixel distance from the centre divided by 100: a
        // pointer at x = 250 reads 0.5.
        stick->movementRange = 100;
        stick->deadZone = deadZone;
        stick->axisOption = option;
        area->SetActive(true);
        return stick;
    }
};

struct KeyCase {
    std::vector<Key> keys;
    Vector2 expected;
};

TEST_F(TouchControlsTest, KeyboardKeysDriveTheJoystickAndLettingGoReturnsItToZero) {
    // Two perpendicular keys would sum to (1, 1), of length 1.41. The expected value is scaled
    // back to length 1, so each axis reads about 0.707 and a diagonal is no faster than a straight
    // push.
    const float d = std::sqrt(0.5f);
    const std::vector<KeyCase> cases = {
        {{Key::W}, {0, 1}},          {{Key::S}, {0, -1}},         {{Key::A}, {-1, 0}},
        {{Key::D}, {1, 0}},          {{Key::UpArrow}, {0, 1}},    {{Key::LeftArrow}, {-1, 0}},
        {{Key::W, Key::D}, {d, d}},  {{Key::DownArrow, Key::A}, {-d, -d}}, {{Key::A, Key::D}, {0, 0}},
    };
    for (const KeyCase& c : cases) {
        for (Key k : c.keys) Engine::Input::InjectKey(k, true);
        engine.StepFrames(1);
        EXPECT_NEAR(TouchControls::GetAxis(Stick, TouchControls::HorizontalAxis), c.expected.x, 1e-5f);
        EXPECT_NEAR(TouchControls::GetAxis(Stick, TouchControls::VerticalAxis), c.expected.y, 1e-5f);
        // This holds for A and D together too: opposite keys cancel to zero, yet the joystick
        // still counts as driven because keys are down.
        EXPECT_TRUE(TouchControls::IsDriven(Stick));

        for (Key k : c.keys) Engine::Input::InjectKey(k, false);
        engine.StepFrames(1);
        EXPECT_EQ(TouchControls::GetAxes(Stick), Vector2(0, 0));
        EXPECT_FALSE(TouchControls::IsDriven(Stick));
    }
}

TEST_F(TouchControlsTest, KeysDriveOnlyTheKeyboardJoystick) {
    // The keyboard feeds one joystick at a time, so naming another one takes the keys away from
    // the default.
    TouchControls::SetKeyboardJoystick("Camera");
    Engine::Input::InjectKey(Key::D, true);
    engine.StepFrames(1);
    EXPECT_EQ(TouchControls::GetAxis(Stick, 0), 0.0f);
    EXPECT_EQ(TouchControls::GetAxis("Camera", 0), 1.0f);
}

TEST_F(TouchControlsTest, ADraggedStickDrivesTheAxesByMouseOrFingerAndSpringsBackOnRelease) {
    // Each pass builds its own stick and runs the same drag under a different pointer id, so no id
    // may get special treatment.
    for (int finger : {0, 1}) {
        SCOPED_TRACE(finger);
        TouchJoystick* stick = MakeStick();
        EventSystem::InjectPointerDown({200, 200}, finger);
        engine.StepFrames(1);
        EXPECT_TRUE(stick->IsHeld());
        EXPECT_TRUE(TouchControls::IsDriven(Stick));
        // A press exactly on the centre takes hold of the stick without deflecting it, so being
        // driven can't be inferred from non-zero axes.
        EXPECT_EQ(TouchControls::GetAxes(Stick), Vector2(0, 0));

        EventSystem::InjectPointerMove({250, 200}, finger);
        engine.StepFrames(1);
        EXPECT_NEAR(TouchControls::GetAxis(Stick, 0), 0.5f, 1e-4f);
        EXPECT_NEAR(TouchControls::GetAxis(Stick, 1), 0.0f, 1e-4f);

        // Past the range the knob stops at the rim: full deflection, never more.
        EventSystem::InjectPointerMove({200, 380}, finger);
        engine.StepFrames(1);
        EXPECT_NEAR(TouchControls::GetAxis(Stick, 0), 0.0f, 1e-4f);
        EXPECT_NEAR(TouchControls::GetAxis(Stick, 1), 1.0f, 1e-4f);
        // The pointer is 180 above the centre, but the knob offset is limited to the movement
        // range of 100.
        EXPECT_NEAR(stick->KnobOffset().y, 100.0f, 1e-3f);

        // The drag may leave the area; the stick follows until the press ends.
        EventSystem::InjectPointerMove({500, 200}, finger);
        engine.StepFrames(1);
        // The pointer is 300 to the right of the centre and 100 beyond the area's edge; the value
        // is still cut to 1.
        EXPECT_NEAR(TouchControls::GetAxis(Stick, 0), 1.0f, 1e-4f);

        EventSystem::InjectPointerUp({500, 200}, finger);
        engine.StepFrames(1);
        EXPECT_FALSE(stick->IsHeld());
        EXPECT_FALSE(TouchControls::IsDriven(Stick));
        // The value drops to zero within the frame of the release, while the knob takes longer to
        // return. Game code must therefore read the axes and not the knob offset.
        EXPECT_EQ(TouchControls::GetAxes(Stick), Vector2(0, 0));
        // The knob is on its way back, not there yet, and arrives.
        EXPECT_GT(stick->KnobOffset().x, 0.0f);
        EXPECT_LT(stick->KnobOffset().x, 100.0f);
        engine.StepSeconds(1.0);
        EXPECT_EQ(stick->KnobOffset(), Vector2(0, 0));
        // Destroying the root takes the canvas and its stick away together, and the frame after it
        // lets that settle. A leftover stick would cover the same area and drive the same joystick
        // in the next pass.
        Engine::Destroy(&stick->GetGameObject().GetTransform().Root().GetGameObject());
        engine.StepFrames(1);
    }
}

// The pointer is in canvas pixels and the expected value in axis units, for a base centred on
// (200, 200) with a range of 100.
struct ShapeCase {
    float deadZone;
    TouchInput::AxisOption option;
    Vector2 pointer;
    Vector2 expected;
};

TEST_F(TouchControlsTest, DeadZoneAndAxisOptionShapeTheStickValue) {
    using TouchInput::AxisOption;
    // Outside the dead zone the value is (raw - dead) / (1 - dead): for x = 260 the raw 0.6 gives
    // (0.6 - 0.2) / 0.8 = 0.5, so output grows from zero at the edge of the zone instead of
    // jumping to 0.2. In the single-axis rows the pointer is 60 off on both axes; the unused axis
    // is dropped and the other keeps its 0.6.
    const std::vector<ShapeCase> cases = {
        {0.2f, AxisOption::Both, {210, 200}, {0, 0}},          // inside the dead zone
        {0.2f, AxisOption::Both, {260, 200}, {0.5f, 0}},       // 0.6 rescaled over 0.2..1
        {0.2f, AxisOption::Both, {300, 200}, {1, 0}},          // the rim still reads full
        {0.0f, AxisOption::OnlyHorizontal, {260, 260}, {0.6f, 0}},
        {0.0f, AxisOption::OnlyVertical, {260, 260}, {0, 0.6f}},
    };
    for (const ShapeCase& c : cases) {
        TouchJoystick* stick = MakeStick(c.deadZone, c.option);
        // With a fixed base the press alone deflects the stick, so no move is needed.
        EventSystem::InjectPointerDown(c.pointer);
        engine.StepFrames(1);
        EXPECT_NEAR(TouchControls::GetAxis(Stick, 0), c.expected.x, 1e-4f) << c.pointer.x << "," << c.pointer.y;
        EXPECT_NEAR(TouchControls::GetAxis(Stick, 1), c.expected.y, 1e-4f) << c.pointer.x << "," << c.pointer.y;
        EventSystem::InjectPointerUp(c.pointer);
        engine.StepFrames(1);
        Engine::Destroy(&stick->GetGameObject().GetTransform().Root().GetGameObject());
    }
}

TEST_F(TouchControlsTest, ADynamicBaseCentresOnThePressAndReturnsOnRelease) {
    TouchJoystick* stick = MakeStick();
    // The flag is set on a stick that is already active, so it has to be honoured when the press
    // arrives and not just on enabling.
    stick->dynamicBase = true;
    EventSystem::InjectPointerDown({100, 120});
    EventSystem::InjectPointerMove({150, 120});
    // One frame for the press and one for the move.
    engine.StepFrames(2);
    EXPECT_NEAR(TouchControls::GetAxis(Stick, 0), 0.5f, 1e-4f);
    // The base is placed relative to the area's centre: a press at x = 100 against a centre of 200
    // gives -100. The move to 150 is then 50 from the new centre, hence 0.5 above; measured from
    // the old centre it would read -0.5.
    EXPECT_NEAR(stick->BaseRect()->AnchoredPosition().x, -100.0f, 1e-3f);
    EventSystem::InjectPointerUp({150, 120});
    engine.StepFrames(1);
    // The base is back in place one frame after the release, unlike the knob, which takes time to
    // spring back.
    EXPECT_EQ(stick->BaseRect()->AnchoredPosition(), Vector2(0, 0));
}

TEST_F(TouchControlsTest, ASecondFingerDoesNotTakeOverAHeldStick) {
    TouchJoystick* stick = MakeStick();
    EventSystem::InjectPointerDown({250, 200}, 1);
    EventSystem::InjectPointerDown({200, 300}, 2);
    // If the second finger were followed, this move would read as -1 on the vertical axis.
    EventSystem::InjectPointerMove({200, 100}, 2);
    engine.StepFrames(3);
    EXPECT_NEAR(TouchControls::GetAxis(Stick, 0), 0.5f, 1e-4f);
    EXPECT_NEAR(TouchControls::GetAxis(Stick, 1), 0.0f, 1e-4f);
    // Lifting a finger that doesn't own the stick must not end the hold; only the owner's release
    // does.
    EventSystem::InjectPointerUp({200, 100}, 2);
    engine.StepFrames(1);
    EXPECT_TRUE(stick->IsHeld());
    EventSystem::InjectPointerUp({250, 200}, 1);
    engine.StepFrames(1);
    EXPECT_FALSE(stick->IsHeld());
}

TEST_F(TouchControlsTest, DisablingAHeldStickLetsTheJoystickGo) {
    TouchJoystick* stick = MakeStick();
    EventSystem::InjectPointerDown({260, 200});
    engine.StepFrames(1);
    ASSERT_TRUE(TouchControls::IsDriven(Stick));
    // No pointer release is sent, so disabling has to let go by itself. Otherwise the joystick
    // would keep its 0.6 with nothing left to reset it.
    stick->GetGameObject().SetActive(false);
    engine.StepFrames(1);
    EXPECT_FALSE(TouchControls::IsDriven(Stick));
    EXPECT_EQ(TouchControls::GetAxes(Stick), Vector2(0, 0));
}

TEST_F(TouchControlsTest, ABotHoldDrivesTheAxesFromTheNextFrameUntilReleased) {
    TouchControls::HoldAxes(Stick, 0.3f, -0.4f);
    EXPECT_EQ(TouchControls::GetAxis(Stick, 0), 0.0f);  // a hold is input: it lands next frame
    engine.StepFrames(1);
    EXPECT_NEAR(TouchControls::GetAxis(Stick, 0), 0.3f, 1e-6f);
    EXPECT_NEAR(TouchControls::GetAxis(Stick, 1), -0.4f, 1e-6f);
    // A hold without a duration doesn't run out; it stays until it is replaced or released.
    engine.StepSeconds(2.0);
    EXPECT_NEAR(TouchControls::GetAxis(Stick, 0), 0.3f, 1e-6f);

    // Over the unit circle it is scaled onto it, as a stick at its rim would read.
    TouchControls::HoldAxes(Stick, 1, 1);
    engine.StepFrames(1);
    // (1, 1) has length 1.41 and becomes about (0.707, 0.707). The earlier (0.3, -0.4) has length
    // 0.5 and passes unchanged.
    EXPECT_NEAR(TouchControls::GetAxes(Stick).Magnitude(), 1.0f, 1e-5f);

    TouchControls::ReleaseAxes(Stick);
    engine.StepFrames(1);
    EXPECT_FALSE(TouchControls::IsDriven(Stick));
    EXPECT_EQ(TouchControls::GetAxes(Stick), Vector2(0, 0));
}

TEST_F(TouchControlsTest, ATimedBotHoldLetsGoAfterItsRealTime) {
    TouchControls::HoldAxes(Stick, 0, 1, 0.5);
    engine.StepFrames(1);
    ASSERT_TRUE(TouchControls::IsDriven(Stick));
    Engine::Time::SetTimeScale(0);  // real time, so a paused game does not hold it forever
    EXPECT_TRUE(engine.StepUntil([] { return !TouchControls::IsDriven(Stick); }, 1.0));
    // The fixture's engine has just started, so its real time is also the test's elapsed time. The
    // hold lands in the first frame, which puts its end near 0.5 s plus one frame, with 2.5 frames
    // of slack for rounding to whole frames.
    EXPECT_NEAR(Engine::Time::RealtimeSinceStartup(), 0.5 + engine.FrameStep(), 2.5 * engine.FrameStep());
}

// No source is let go before the next one starts, so all three are active at the end and the
// result shows their rank rather than which one is left.
TEST_F(TouchControlsTest, ABotHoldOutranksTheStickAndTheStickOutranksTheKeyboard) {
    MakeStick();
    Engine::Input::InjectKey(Key::A, true);
    engine.StepFrames(1);
    EXPECT_EQ(TouchControls::GetAxis(Stick, 0), -1.0f);
    EventSystem::InjectPointerDown({250, 200});
    engine.StepFrames(1);
    EXPECT_NEAR(TouchControls::GetAxis(Stick, 0), 0.5f, 1e-4f);
    TouchControls::HoldAxes(Stick, 0, 0.25f);
    engine.StepFrames(1);
    // The hold's horizontal 0 wins over the stick's 0.5: a source takes over the whole joystick,
    // and axes are neither mixed nor filled in from lower ranks.
    EXPECT_NEAR(TouchControls::GetAxis(Stick, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(TouchControls::GetAxis(Stick, 1), 0.25f, 1e-6f);
}

TEST_F(TouchControlsTest, BoundHandlersAndTheBroadcastTargetGetTheValuesPollingReads) {
    GameObject* rig = GameObject::Create("Rig");
    auto* listener = rig->AddComponent<AxesListener>();
    TouchControls::BindAxes(Stick, listener, &AxesListener::OnAxes);
    TouchControls::SetBroadcastTarget(Stick, rig);
    std::vector<AxesCall> polled;
    auto* probe = rig->AddComponent<PluginTests::UpdateProbe>();
    // Recording starts with the first driven frame and then never stops. Testing IsDriven alone
    // would miss the Ended sample, because the joystick no longer counts as driven in that frame.
    probe->onUpdate = [&] {
        if (TouchControls::IsDriven(Stick) || !polled.empty())
            polled.push_back({TouchControls::GetAxis(Stick, 0), TouchControls::GetAxis(Stick, 1), TouchControls::Phase(Stick)});
    };

    TouchControls::HoldAxes(Stick, 0.5f, 0);
    // The first frame gives Began and the second, with the value unchanged, Stationary. The new
    // value below gives Moved.
    engine.StepFrames(2);
    TouchControls::HoldAxes(Stick, 0.5f, 0.5f);
    engine.StepFrames(1);
    TouchControls::ReleaseAxes(Stick);
    engine.StepFrames(3);  // let go once, then silence

    const std::vector<AxesCall> expected = {
        {0.5f, 0, TouchPhase::Began},
        {0.5f, 0, TouchPhase::Stationary},
        {0.5f, 0.5f, TouchPhase::Moved},
        {0, 0, TouchPhase::Ended},
    };
    // Comparing whole lists also proves that nothing is sent in the two idle frames after Ended.
    EXPECT_EQ(listener->bound, expected);
    EXPECT_EQ(listener->broadcast, expected);
    ASSERT_GE(polled.size(), expected.size());
    // The probe goes on sampling after the release, so only its first four entries correspond to
    // calls.
    EXPECT_EQ(std::vector<AxesCall>(polled.begin(), polled.begin() + 4), expected);
}

TEST_F(TouchControlsTest, UnbindingStopsCallsAndAHandlerOfADestroyedComponentIsSkipped) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* kept = a->AddComponent<AxesListener>();
    auto* gone = b->AddComponent<AxesListener>();
    TouchControls::BindAxes(Stick, kept, &AxesListener::OnAxes);
    // Binding the same handler twice makes two entries, not one, so each needs its own unbind.
    TouchControls::BindAxes(Stick, kept, &AxesListener::OnAxes);
    TouchControls::BindAxes(Stick, gone, &AxesListener::OnAxes);
    int anonymous = 0;
    // A lambda has no object and method to be found by, so the returned key is the way to unbind
    // it.
    int key = TouchControls::BindAxes(Stick, [&](float, float, TouchPhase) { ++anonymous; });
    EXPECT_EQ(TouchControls::BoundHandlerCount(Stick), 4);

    Engine::Destroy(b);
    TouchControls::UnbindAxes(Stick, kept, &AxesListener::OnAxes);  // one of the two
    TouchControls::UnbindAxes(Stick, key);
    // Of four entries, two are unbound and the one on the destroyed object no longer counts, even
    // though no frame has run since Destroy.
    EXPECT_EQ(TouchControls::BoundHandlerCount(Stick), 1);

    TouchControls::HoldAxes(Stick, 1, 0);
    engine.StepFrames(1);
    EXPECT_EQ(kept->bound.size(), 1u);
    EXPECT_EQ(anonymous, 0);
}

TEST_F(TouchControlsTest, AHandlerMayUnbindItselfWhileBeingCalled) {
    int calls = 0;
    int key = 0;
    // The key is captured by reference because BindAxes returns it only after the lambda has been
    // made; a copy would still hold 0. The handler removes its own entry and adds one under
    // another name, so the dispatch loop must survive both changes while it is calling.
    key = TouchControls::BindAxes(Stick, [&](float, float, TouchPhase) {
        ++calls;
        TouchControls::UnbindAxes(Stick, key);
        TouchControls::BindAxes("Other", [](float, float, TouchPhase) {});
    });
    TouchControls::HoldAxes(Stick, 1, 0);
    engine.StepFrames(3);
    // The hold stays active for three frames, so a handler that was still bound would be called
    // more than once.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(TouchControls::BoundHandlerCount(Stick), 0);
    EXPECT_EQ(TouchControls::BoundHandlerCount("Other"), 1);
}

TEST_F(TouchControlsTest, AStickWithABroadcastTargetBroadcastsWhileEnabled) {
    GameObject* rig = GameObject::Create("Rig");
    auto* listener = rig->AddComponent<AxesListener>();
    GameObject* canvas = PluginTests::MakeCanvas("Gameplay");
    GameObject* area = PluginTests::MakeElement("Stick", canvas, 0, 0, 400, 400);
    area->SetActive(false);
    auto* stick = area->AddComponent<TouchJoystick>();
    // The target is assigned before the area is activated, since enabling the stick is what
    // registers it with TouchControls. MakeStick activates the area itself, so it can't be used
    // here.
    stick->broadcastTarget = rig;
    area->SetActive(true);
    EXPECT_EQ(TouchControls::BroadcastTarget(Stick), rig);

    EventSystem::InjectPointerDown({200, 300});
    engine.StepFrames(1);
    ASSERT_EQ(listener->broadcast.size(), 1u);
    EXPECT_EQ(listener->broadcast[0].phase, TouchPhase::Began);

    area->SetActive(false);
    // Disabling the stick also withdraws its target, so a hidden stick leaves no registration
    // behind.
    EXPECT_EQ(TouchControls::BroadcastTarget(Stick), nullptr);
}

TEST_F(TouchControlsTest, AStickAndAJumpButtonAuthoredInASceneWorkAsAuthored) {
    // The stick refers to the rig by object id, so loading has to resolve that reference before
    // the stick registers its broadcast target. Range and base size are given values of their own,
    // to show that the authored numbers are used.
    const char* scene = R"({"objects": [
        {"id": 1, "name": "Rig"},
        {"id": 2, "name": "Gameplay", "components": [{"type": "Canvas", "fields": {"scaleMode": "ConstantPixelSize"}}],
         "children": [
           {"id": 3, "name": "Stick", "components": [
              {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                   "sizeDelta": [400, 400]}},
              {"type": "TouchJoystick", "fields": {"movementRange": 50, "deadZone": 0, "baseSize": 120,
                                                   "broadcastTarget": {"ref": 1}}}]},
           {"id": 4, "name": "Jump", "components": [
              {"type": "RectTransform", "fields": {"anchoredPosition": [400, 0]}},
              {"type": "TouchButton", "fields": {"buttonName": "Jump", "label": "JUMP"}}]}]}]})";
    ASSERT_TRUE(Engine::ContentLoader::LoadScene(Engine::Json::parse(scene), "inline scene"));
    GameObject* stickObject = GameObject::Find("Stick");
    ASSERT_NE(stickObject, nullptr);
    auto* stick = stickObject->GetComponent<TouchJoystick>();
    ASSERT_NE(stick, nullptr);
    // The base takes its size from baseSize and not from the 400 x 400 area around it.
    EXPECT_EQ(stick->BaseRect()->SizeDelta(), Vector2(120, 120));
    EXPECT_EQ(TouchControls::BroadcastTarget(Stick), GameObject::Find("Rig"));
    EXPECT_EQ(GameObject::Find("Jump")->GetComponent<CrossPlatformInput::TouchButton>()->Label()->GetText(), "JUMP");

    EventSystem::InjectPointerDown({225, 200});
    engine.StepFrames(1);
    EXPECT_NEAR(TouchControls::GetAxis(Stick, 0), 0.5f, 1e-4f);  // 25 of an authored range of 50
}

TEST_F(TouchControlsTest, TheKitRecordsWhatWasAskedOfIt) {
    GameObject* rig = GameObject::Create("Rig");
    auto* listener = rig->AddComponent<AxesListener>();
    TouchControls::BindAxes(Stick, listener, &AxesListener::OnAxes);
    TouchControls::UnbindAxes(Stick, listener, &AxesListener::OnAxes);
    TouchControls::SetBroadcastTarget(Stick, rig);
    TouchControls::HoldAxes(Stick, 0.5f, 0.25f, 2);
    // No frame has been stepped: calls are recorded when they are made, even a hold that has not
    // yet reached the axes.
    const auto& log = TouchControls::Recording();
    EXPECT_EQ(log.Count("BindAxes"), 1);
    EXPECT_EQ(log.Count("UnbindAxes"), 1);
    ASSERT_NE(log.Last("SetBroadcastTarget"), nullptr);
    EXPECT_EQ(log.Last("SetBroadcastTarget")->detail, "Joystick -> Rig");
    ASSERT_NE(log.Last("HoldAxes"), nullptr);
    EXPECT_EQ(log.Last("HoldAxes")->detail, "Joystick 0.5 0.25 for 2s");
}

// This test needs two engines one after the other, so it doesn't use the fixture. The inner scope
// ends the first engine before the second is built.
TEST(TouchControlsResetTest, AnEngineRestartForgetsBindingsHoldsAndTheRecording) {
    {
        Engine::TestEngine engine;
        TouchControls::BindAxes(Stick, [](float, float, TouchPhase) {});
        TouchControls::HoldAxes(Stick, 1, 0);
        TouchControls::SetKeyboardJoystick("Other");
        engine.StepFrames(1);
        ASSERT_TRUE(TouchControls::IsDriven(Stick));
    }
    Engine::TestEngine engine;
    EXPECT_EQ(TouchControls::BoundHandlerCount(Stick), 0);
    EXPECT_EQ(TouchControls::Recording().Total(), 0u);
    Engine::Input::InjectKey(Key::W, true);
    engine.StepFrames(1);
    // This one value covers two resets: a surviving hold would outrank the key and read (1, 0),
    // and a surviving keyboard setting would send W to "Other" and leave this joystick at zero.
    EXPECT_EQ(TouchControls::GetAxes(Stick), Vector2(0, 1));
}

}  // namespace
