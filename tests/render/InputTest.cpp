/*
 * Feeds keys, mouse events and touches into the static Input state and checks what a game polling
 * once per frame would see. BeginFrame marks the frame boundary: it ends the edges and deltas of
 * the frame before, while held state carries over. Events injected after it are visible at once,
 * except for a touch ending in the frame it began, which is held back a frame. The fixture resets
 * Input before and after each test because the state is shared by the whole process.
 */
#include <gtest/gtest.h>

#include "engine/Input/Input.h"

using namespace Engine;

namespace {
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};
}  // namespace

TEST_F(InputTest, AKeyIsDownOnlyOnTheFramePressedAndHeldUntilReleased) {
    Input::BeginFrame();
    Input::InjectKey(Key::W, true);
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    EXPECT_TRUE(Input::GetKey(Key::W));
    EXPECT_FALSE(Input::GetKeyUp(Key::W));

    // The new frame drops the edge but keeps the key held.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(Key::W));
    EXPECT_TRUE(Input::GetKey(Key::W));

    Input::InjectKey(Key::W, true);  // a repeat of a held key is no new press
    EXPECT_FALSE(Input::GetKeyDown(Key::W));

    Input::BeginFrame();
    Input::InjectKey(Key::W, false);
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    EXPECT_FALSE(Input::GetKey(Key::W));

    Input::BeginFrame();
    // The release edge lasts one frame, just like the press edge.
    EXPECT_FALSE(Input::GetKeyUp(Key::W));
    EXPECT_FALSE(Input::GetKey(Key::W));
}

// Edges are recorded apart from the held state. If they were worked out by comparing held state
// between frames, a quick tap would be lost, since the key is up at both ends of the frame.
TEST_F(InputTest, AKeyTappedWithinOneFrameReportsBothEdgesButIsNotHeld) {
    Input::BeginFrame();
    Input::InjectKey(Key::Space, true);
    Input::InjectKey(Key::Space, false);
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::AnyKeyDown());
    EXPECT_FALSE(Input::AnyKey());
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
}

TEST_F(InputTest, MouseButtonsHaveTheSameEdgesAndUnknownButtonsAreNeverPressed) {
    Input::BeginFrame();
    // The arguments are the position, the button and whether it is down; the position is updated
    // along with the button.
    Input::InjectMouse({30, 40}, 1, true);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(30, 40));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    Input::InjectMouse({31, 40}, 1, false);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    // Values just below and just above the valid buttons, and one far outside, must be ignored on
    // injection and read as not pressed.
    for (int b : {-1, 3, 99}) {
        Input::InjectMouse({0, 0}, b, true);
        EXPECT_FALSE(Input::GetMouseButton(b));
        EXPECT_FALSE(Input::GetMouseButtonDown(b));
    }
    EXPECT_EQ(Input::TouchCount(), 0);  // the right button does not touch
}

TEST_F(InputTest, MotionAndWheelDeltasLastOneFrame) {
    Input::BeginFrame();
    Input::InjectMouseMotion({3, -2});
    Input::InjectMouseMotion({1, 1});
    Input::InjectScroll({0, 1});
    // Motion adds up within a frame: (3, -2) + (1, 1) = (4, -1).
    EXPECT_EQ(Input::MouseDelta(), Vector2(4, -1));
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 1));
    Input::BeginFrame();
    EXPECT_EQ(Input::MouseDelta(), Vector2(0, 0));
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 0));
}

TEST_F(InputTest, TheLeftMouseButtonDrivesTouchZeroThroughItsPhases) {
    // Button -1 stands for motion without a button change, so its down flag has no effect on the
    // held left button.
    struct Step {
        Vector2 pos;
        int button;
        bool down;
        TouchPhase phase;
        Vector2 delta;
    };
    // One frame per step: press, drag, hold still, release.
    const Step steps[] = {{{10, 10}, 0, true, TouchPhase::Began, {0, 0}},
                          {{15, 12}, -1, false, TouchPhase::Moved, {5, 2}},
                          {{15, 12}, -1, false, TouchPhase::Stationary, {0, 0}},
                          {{18, 12}, 0, false, TouchPhase::Ended, {3, 0}}};
    for (const Step& s : steps) {
        // One step per frame matters: the phase and the delta are relative to the frame before, so
        // 10,10 to 15,12 gives Moved with (5, 2).
        Input::BeginFrame();
        Input::InjectMouse(s.pos, s.button, s.down);
        // The touch still counts in the frame it ends, so that the game can see the Ended phase.
        ASSERT_EQ(Input::TouchCount(), 1);
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.phase, s.phase);
        EXPECT_EQ(t.position, s.pos);
        EXPECT_EQ(t.deltaPosition, s.delta);
    }
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
    // The last position outlives the touch itself.
    EXPECT_EQ(Input::LastTouchPosition(), Vector2(18, 12));
}

TEST_F(InputTest, WithoutMouseEmulationTheMouseMakesNoTouches) {
    // Turning emulation off affects touches alone; the mouse button still reports its press.
    Input::SetMouseEmulatesTouch(false);
    Input::BeginFrame();
    Input::InjectMouse({10, 10}, 0, true);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, ATouchThatBeginsAndEndsInOneFrameIsSeenBeganThenEnded) {
    Input::BeginFrame();
    Input::InjectTouch(0, {50, 60}, TouchPhase::Began);
    Input::InjectTouch(0, {52, 60}, TouchPhase::Ended);
    ASSERT_EQ(Input::TouchCount(), 1);
    // Both events arrive in one frame, but a touch has a single phase. Began is shown first and
    // Ended waits for the next frame; otherwise code that starts an action on Began would miss the
    // tap.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The delayed frame reports the position of the release, not of the press.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(52, 60));
    Input::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, SeveralFingersKeepTheirOrderAndIdsUpToTheLimit) {
    Input::BeginFrame();
    Input::InjectTouch(4, {1, 1}, TouchPhase::Began);
    Input::InjectTouch(7, {2, 2}, TouchPhase::Began);
    Input::InjectTouch(9, {3, 3}, TouchPhase::Moved);  // never began: ignored
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 7);
    // Fingers 4 and 7 are in use, so 0 is free.
    EXPECT_EQ(Input::FreeFingerId(), 0);
    Input::BeginFrame();
    Input::InjectTouch(4, {1, 1}, TouchPhase::Ended);
    Input::InjectTouch(7, {5, 2}, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // The ended touch is removed at the frame boundary and finger 7 moves from index 1 to 0. Track
    // a finger by its id, not by its index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    // A default touch also has finger id 0, so the id cannot tell a real touch from a missing one;
    // check TouchCount first.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch

    // Twenty more fingers on top of the one still down exceed the limit; the surplus is dropped.
    for (int id = 10; id < 30; ++id) Input::InjectTouch(id, {0, 0}, TouchPhase::Began);
    EXPECT_EQ(Input::TouchCount(), Input::MaxTouches);
}

TEST_F(InputTest, ResetForgetsEverything) {
    Input::InjectKey(Key::A, true);
    Input::InjectMouse({5, 5}, 0, true);
    Input::SetMouseEmulatesTouch(false);
    Input::Reset();
    EXPECT_FALSE(Input::GetKey(Key::A));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::MousePosition(), Vector2(0, 0));
    // Emulation is on by default, and Reset restores that, so a test that turns it off does not
    // affect the next.
    EXPECT_TRUE(Input::MouseEmulatesTouch());
}

TEST(KeyTest, KeysHaveLowerCaseNamesThatParseBackWithAliases) {
    // Goes through the key values by number, so a key added without a name, or with a name that
    // parses to another key, fails here.
    for (int i = 1; i < KeyCount; ++i) {
        Key key = static_cast<Key>(i);
        EXPECT_FALSE(KeyName(key).empty()) << i;
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    struct Alias {
        const char* name;
        Key key;
    };
    // Names are matched without regard to case, and some keys have a second spelling.
    for (Alias a : {Alias{"W", Key::W}, Alias{"Space", Key::Space}, Alias{"enter", Key::Return}, Alias{"esc", Key::Escape},
                    Alias{"up arrow", Key::UpArrow}, Alias{"LEFT", Key::LeftArrow}, Alias{"1", Key::Alpha1}})
        EXPECT_EQ(KeyFromName(a.name), a.key) << a.name;
    EXPECT_EQ(KeyFromName("jump"), Key::None);
    EXPECT_EQ(KeyFromName(""), Key::None);
    EXPECT_EQ(KeyName(Key::None), "");
    // No key can be asked about like any other and is simply not held.
    EXPECT_FALSE(Input::GetKey(Key::None));
}
