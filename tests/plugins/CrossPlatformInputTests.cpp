/*
 * Checks the input layer that merges keys, on-screen buttons, joysticks and calls from code into
 * named buttons and axes. Input is injected between frames, the engine is stepped, and a probe
 * samples the "Jump" button in its Update, so most results are lists of what game code would have
 * seen frame by frame. Some tests query the manager directly instead, to check changes that must
 * be visible without a further frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input/Input.h"
#include "engine/Scene/GameObject.h"
#include "engine/Time/Time.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Text.h"
#include "plugins/CrossPlatformInput/CrossPlatformInputManager.h"
#include "plugins/CrossPlatformInput/TouchButton.h"
#include "plugins/TouchInput/TouchControls.h"
#include "tests/plugins/PluginTestSupport.h"

using CrossPlatformInput::CrossPlatformInputManager;
using CrossPlatformInput::TouchButton;
using Engine::GameObject;
using Engine::Key;
using Engine::UI::EventSystem;

namespace {

// What Update saw of the "Jump" button on each frame.
struct JumpFrame {
    // The engine's frame counter at the time of the sample, which lets a test name the exact frame
    // and not just count samples.
    uint64_t frame;
    bool down, held, up;
};

class CrossPlatformInputTest : public ::testing::Test {
protected:
    Engine::TestEngine engine;
    PluginTests::KeyScript keys;
    std::vector<JumpFrame> frames;

    void SetUp() override {
        auto* probe = GameObject::Create("Probe")->AddComponent<PluginTests::UpdateProbe>();
        probe->onUpdate = [this] {
            // All three states are read in the same Update, so one entry describes one moment of
            // one frame.
            frames.push_back({Engine::Time::FrameCount(), CrossPlatformInputManager::GetButtonDown("Jump"),
                              CrossPlatformInputManager::GetButton("Jump"), CrossPlatformInputManager::GetButtonUp("Jump")});
        };
    }

    // A 200 x 200 jump button at (1000, 100) of a pixel canvas.
    TouchButton* MakeJumpButton() {
        GameObject* canvas = PluginTests::MakeCanvas("Gameplay");
        // The button spans 1000..1200 by 100..300, so pointers at (1100, 200) hit its centre and
        // (1150, 150) is also inside.
        GameObject* go = PluginTests::MakeElement("JumpButton", canvas, 1000, 100, 200, 200);
        return go->AddComponent<TouchButton>();
    }

    // The member pointer picks which of the three flags to look for; the frames come back in the
    // order they were sampled.
    std::vector<uint64_t> FramesWhere(bool JumpFrame::*flag) const {
        std::vector<uint64_t> out;
        for (const JumpFrame& f : frames)
            if (f.*flag) out.push_back(f.frame);
        return out;
    }
};

enum class JumpSource { SpaceKey, OnScreenButton, Code };

TEST_F(CrossPlatformInputTest, JumpIsDownOnlyOnTheFrameItWasPressedWhateverPressedIt) {
    for (JumpSource source : {JumpSource::SpaceKey, JumpSource::OnScreenButton, JumpSource::Code}) {
        SCOPED_TRACE(static_cast<int>(source));
        TouchButton* button = source == JumpSource::OnScreenButton ? MakeJumpButton() : nullptr;
        // These frames let a new button come to life and the previous round's input run out before
        // the samples are cleared.
        engine.StepFrames(2);
        frames.clear();
        // The press is made between frames, so the next frame is the first that can see it.
        const uint64_t pressFrame = Engine::Time::FrameCount() + 1;
        switch (source) {
            case JumpSource::SpaceKey: keys.Press(Key::Space); break;
            case JumpSource::OnScreenButton: EventSystem::InjectPointerDown({1100, 200}); break;
            case JumpSource::Code: CrossPlatformInputManager::SetButtonDown("Jump"); break;
        }
        engine.StepFrames(4);  // held for four frames
        switch (source) {
            case JumpSource::SpaceKey: keys.Release(Key::Space); break;
            case JumpSource::OnScreenButton: EventSystem::InjectPointerUp({1100, 200}); break;
            case JumpSource::Code: CrossPlatformInputManager::SetButtonUp("Jump"); break;
        }
        engine.StepFrames(3);

        // With a press frame of 10, down is seen on 10 alone, held on 10 to 13 and up on 14. The
        // release frame is no longer held.
        EXPECT_EQ(FramesWhere(&JumpFrame::down), std::vector<uint64_t>{pressFrame});
        EXPECT_EQ(FramesWhere(&JumpFrame::held), (std::vector<uint64_t>{pressFrame, pressFrame + 1, pressFrame + 2, pressFrame + 3}));
        EXPECT_EQ(FramesWhere(&JumpFrame::up), std::vector<uint64_t>{pressFrame + 4});
        // Removes the whole tree the button hangs in, canvas included, so that nothing of it is
        // left for the next source.
        if (button) Engine::Destroy(&button->GetGameObject().GetTransform().Root().GetGameObject());
    }
}

TEST_F(CrossPlatformInputTest, ATapFromCodeIsDownOnOneFrameAndUpOnTheNext) {
    engine.StepFrames(1);
    frames.clear();
    CrossPlatformInputManager::TapButton("Jump");
    // One tap queues two steps, the press and the release, and both are still waiting because no
    // frame has run.
    EXPECT_EQ(CrossPlatformInputManager::PendingCodePresses("Jump"), 2);
    engine.StepFrames(3);
    ASSERT_EQ(frames.size(), 3u);
    // The two queued steps are spread over two frames. If both were taken in one, code that asks
    // for the button in Update could miss the hold. The third frame shows that nothing lingers.
    EXPECT_TRUE(frames[0].down && frames[0].held && !frames[0].up);
    EXPECT_TRUE(!frames[1].down && !frames[1].held && frames[1].up);
    EXPECT_TRUE(!frames[2].down && !frames[2].held && !frames[2].up);
}

TEST_F(CrossPlatformInputTest, ASecondFingerOnAPressedButtonIsNoSecondPress) {
    TouchButton* button = MakeJumpButton();
    EventSystem::InjectPointerDown({1100, 200});
    EventSystem::InjectPointerDown({1150, 150}, 1);  // a second finger on the same button
    engine.StepFrames(2);
    // Two frames have run with two fingers down, yet the press may appear on one of them only.
    EXPECT_EQ(FramesWhere(&JumpFrame::down).size(), 1u);
    EXPECT_TRUE(button->IsPressed());
}

TEST_F(CrossPlatformInputTest, DisablingAPressedButtonReleasesIt) {
    TouchButton* button = MakeJumpButton();
    EventSystem::InjectPointerDown({1100, 200});
    engine.StepFrames(1);
    ASSERT_TRUE(CrossPlatformInputManager::GetButton("Jump"));
    // No frame is stepped after this, so the release must reach the manager during the call.
    // Otherwise a button hidden while pressed would stay held with no finger left to lift.
    button->GetGameObject().SetActive(false);
    EXPECT_FALSE(CrossPlatformInputManager::GetButton("Jump"));
    EXPECT_TRUE(CrossPlatformInputManager::GetButtonUp("Jump"));
}

TEST_F(CrossPlatformInputTest, TheOnScreenButtonShowsItsLabel) {
    TouchButton* button = MakeJumpButton();
    // The test sets no text anywhere, so the label must come from the button itself. The check
    // stops the test before a null label is used.
    ASSERT_NE(button->Label(), nullptr);
    EXPECT_EQ(button->Label()->GetText(), "Jump");
}

TEST_F(CrossPlatformInputTest, HorizontalAndVerticalReadTheMovementJoystick) {
    // The two values differ in size and sign, so swapped axes would be noticed, and both are exact
    // in binary.
    TouchInput::TouchControls::HoldAxes("Joystick", -0.25f, 0.75f);
    engine.StepFrames(1);
    EXPECT_FLOAT_EQ(CrossPlatformInputManager::GetAxis("Horizontal"), -0.25f);
    EXPECT_FLOAT_EQ(CrossPlatformInputManager::GetAxis("Vertical"), 0.75f);
    EXPECT_FLOAT_EQ(CrossPlatformInputManager::GetAxisRaw("Vertical"), 0.75f);

    // The first joystick is still held at -0.25, so reading 1 afterwards shows that the source has
    // really changed.
    CrossPlatformInputManager::SetMovementJoystick("Left");
    TouchInput::TouchControls::HoldAxes("Left", 1, 0);
    engine.StepFrames(1);
    EXPECT_FLOAT_EQ(CrossPlatformInputManager::GetAxis("Horizontal"), 1.0f);
}

TEST_F(CrossPlatformInputTest, MappedKeysPressTheirButtons) {
    CrossPlatformInputManager::MapKey("Crouch", Key::C);
    CrossPlatformInputManager::MapKey("Jump", Key::UpArrow);
    std::vector<bool> crouch, jump;
    // The fixture's probe samples "Jump" alone, so a second one is needed for two buttons. It
    // captures the local vectors by reference, so no frame may run after the test body ends.
    auto* probe = GameObject::Create("Probe2")->AddComponent<PluginTests::UpdateProbe>();
    probe->onUpdate = [&] {
        crouch.push_back(CrossPlatformInputManager::GetButtonDown("Crouch"));
        jump.push_back(CrossPlatformInputManager::GetButtonDown("Jump"));
    };
    keys.Press(Key::C);
    keys.Press(Key::UpArrow);
    // The keys stay down through both frames, which makes the second entry false for a held key as
    // well.
    engine.StepFrames(2);
    EXPECT_EQ(crouch, (std::vector<bool>{true, false}));
    EXPECT_EQ(jump, (std::vector<bool>{true, false}));
}

TEST_F(CrossPlatformInputTest, UnknownButtonsAndAxesReadAsNothingAndAreWarnedOnce) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(CrossPlatformInputManager::GetButtonDown("Fly"));
        EXPECT_FALSE(CrossPlatformInputManager::GetButton("Fly"));
        EXPECT_EQ(CrossPlatformInputManager::GetAxis("Throttle"), 0.0f);
    }
    // The loop asks for "Fly" six times, through two different calls, and for "Throttle" three
    // times; each name may still be logged once only.
    EXPECT_EQ(engine.CountLogs("unknown button 'Fly'"), 1);
    EXPECT_EQ(engine.CountLogs("unknown axis 'Throttle'"), 1);
    EXPECT_FALSE(CrossPlatformInputManager::ButtonExists("Fly"));
    EXPECT_TRUE(CrossPlatformInputManager::ButtonExists("Jump"));
    EXPECT_TRUE(CrossPlatformInputManager::AxisExists("Mouse X"));
}

TEST_F(CrossPlatformInputTest, TheLayerRecordsCodePressesAndOnScreenPresses) {
    MakeJumpButton();
    CrossPlatformInputManager::TapButton("Jump");
    // Press and release arrive without a frame between them, and both must still be recorded.
    EventSystem::InjectPointerDown({1100, 200});
    EventSystem::InjectPointerUp({1100, 200});
    engine.StepFrames(3);
    const auto& log = CrossPlatformInputManager::Recording();
    // The tap accounts for one code press and one code release. The finger's press is logged under
    // its own names and must not add to these counts.
    EXPECT_EQ(log.Count("SetButtonDown"), 1);
    EXPECT_EQ(log.Count("SetButtonUp"), 1);
    EXPECT_EQ(log.Count("PointerPress"), 1);
    EXPECT_EQ(log.Count("PointerRelease"), 1);
}

}  // namespace
