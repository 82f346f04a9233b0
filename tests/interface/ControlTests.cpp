/*
 * Drives buttons, sliders and toggles in a TestEngine and checks their state, tint and events.
 * Pointer input is queued through EventSystem and acted on as frames are stepped, so checks on
 * clicks and drags come after StepFrames. Values set from code take effect at once and are checked
 * without a frame. Listeners write into locals of the test by reference, so those locals have to
 * stay in scope until the last stepped frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "InterfaceTestSupport.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Toggle.h"

using namespace Engine;
using namespace Engine::UI;
using namespace Engine::UI::TestSupport;

namespace {

// A listener made of a component and a member function, so that Add(object, method) is covered
// beside the lambdas given to AddListener.
struct ClickCounter : Component {
    int clicks = 0;
    void OnClick() { ++clicks; }
};

// Clicks through the pointer path and runs the two frames a click takes.
bool ClickAndStep(TestEngine& engine, const Selectable& control) {
    // True means that the click point reaches this control, not that the control will react: a
    // disabled button on top still gives true, a covered one false. The answer is taken before the
    // frames run, as handlers run in them and may change what is on screen.
    bool reachable = EventSystem::Click(control);
    engine.StepFrames(2);
    return reachable;
}

}  // namespace

TEST(ButtonTest, RemovingAllListenersStopsItsClicks) {
    TestEngine engine;
    GameObject* canvas = MakeCanvas("Canvas");
    int anonymous = 0;
    Button* button = MakeButton("Play", canvas, {100, 100, 200, 80}, &anonymous);
    auto* bound = canvas->AddComponent<ClickCounter>();
    button->onClick.Add(bound, &ClickCounter::OnClick);

    EXPECT_TRUE(ClickAndStep(engine, *button));
    EXPECT_EQ(anonymous, 1);
    EXPECT_EQ(bound->clicks, 1);

    // Both kinds of listener have to go: the lambda that MakeButton added and the bound member
    // function.
    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.ListenerCount(), 0u);
    // With no listeners left the button still takes the hit, so the result stays true while both
    // counts stay at 1.
    EXPECT_TRUE(ClickAndStep(engine, *button));
    EXPECT_EQ(anonymous, 1);
    EXPECT_EQ(bound->clicks, 1);

    // New listeners work again after the clear.
    button->onClick.Add(bound, &ClickCounter::OnClick);
    ClickAndStep(engine, *button);
    EXPECT_EQ(bound->clicks, 2);
}

TEST(ButtonTest, RemovingAListenerByItsKeyStopsThatListenerOnly) {
    TestEngine engine;
    GameObject* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton("Close", canvas, {100, 100, 200, 80});
    int first = 0, second = 0;
    // The key picks out this one lambda for removal. The second key is not kept because that
    // listener has to survive.
    int firstKey = button->onClick.AddListener([&first] { ++first; });
    button->onClick.AddListener([&second] { ++second; });

    button->onClick.RemoveListener(firstKey);
    button->onClick.RemoveListener(firstKey);  // a key already removed is ignored
    button->onClick.RemoveListener(12345);     // so is one never handed out
    EXPECT_TRUE(ClickAndStep(engine, *button));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(ButtonTest, ANonInteractableButtonIgnoresClicksButStillCoversWhatIsBelow) {
    TestEngine engine;
    GameObject* canvas = MakeCanvas("Canvas");
    int below = 0, above = 0;
    // Both buttons share one rectangle and the later sibling lies on top, so the second hides the
    // first completely.
    Button* under = MakeButton("Under", canvas, {100, 100, 200, 80}, &below);
    Button* button = MakeButton("Over", canvas, {100, 100, 200, 80}, &above);
    button->SetInteractable(false);

    // State and tint follow SetInteractable at once, with no frame in between.
    EXPECT_EQ(button->CurrentState(), SelectionState::Disabled);
    EXPECT_EQ(button->TargetGraphic()->Tint(), button->Colors().disabledColor);
    EXPECT_TRUE(ClickAndStep(engine, *button));
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 0);
    // The covered button is not reachable, so the result is false. The click still goes to that
    // point, where the disabled button swallows it.
    EXPECT_FALSE(ClickAndStep(engine, *under));
    EXPECT_EQ(below, 0);

    button->SetInteractable(true);
    ClickAndStep(engine, *button);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(button->TargetGraphic()->Tint(), button->Colors().highlightedColor);  // the mouse rests on it
}

TEST(ButtonTest, APressThatEndsOnAnotherButtonClicksNeither) {
    TestEngine engine;
    GameObject* canvas = MakeCanvas("Canvas");
    int a = 0, b = 0;
    Button* first = MakeButton("A", canvas, {100, 100, 100, 50}, &a);
    MakeButton("B", canvas, {300, 100, 100, 50}, &b);

    // The press is at the centre of A, which spans x 100 to 200; the release at x 350 is the
    // centre of B. A click needs both on the same control.
    EventSystem::InjectPointerDown({150, 125});
    // A frame runs before the release is queued, so that the pressed state can be observed.
    engine.StepFrames(1);
    EXPECT_EQ(first->CurrentState(), SelectionState::Pressed);
    EXPECT_EQ(first->TargetGraphic()->Tint(), first->Colors().pressedColor);
    EventSystem::InjectPointerMove({350, 125});
    EventSystem::InjectPointerUp({350, 125});
    engine.StepFrames(2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // Normal rather than highlighted, because the pointer now rests on B.
    EXPECT_EQ(first->CurrentState(), SelectionState::Normal);
}

TEST(ButtonTest, ATouchOnAnotherFingerClicksLikeTheMouse) {
    TestEngine engine;
    GameObject* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    MakeButton("Jump", canvas, {1000, 50, 200, 200}, &clicks);
    // Clicks a point with finger 3 instead of naming a control; the point is the button's centre,
    // 1000 + 200 / 2 and 50 + 200 / 2.
    EventSystem::Click({1100, 150}, 3);
    engine.StepFrames(2);
    EXPECT_EQ(clicks, 1);
}

namespace {

// One SetValue call and its outcome. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct SliderCase {
    const char* name;
    float minValue, maxValue;
    bool wholeNumbers;
    // The start must already fit the range and the rounding, since the test requires it to be
    // stored unchanged.
    float start, set;
    float expected;
    int expectedEvents;
};
// GoogleTest prints a parameter with this operator in its messages; without it a struct shows up
// as raw bytes.
std::ostream& operator<<(std::ostream& os, const SliderCase& c) { return os << c.name; }
class SliderSetByCode : public ::testing::TestWithParam<SliderCase> {};

}  // namespace

TEST_P(SliderSetByCode, RaisesItsChangeEventOnlyWhenTheStoredValueChanges) {
    TestEngine engine;
    const SliderCase& c = GetParam();
    GameObject* canvas = MakeCanvas("Canvas");
    auto* slider = MakeElement("Volume", canvas, {100, 100, 400, 40})->AddComponent<Slider>();
    slider->SetMinValue(c.minValue);
    slider->SetMaxValue(c.maxValue);
    slider->SetWholeNumbers(c.wholeNumbers);
    // Range and rounding are set first, because a start such as 5 in the range 10 to 0 has to be
    // judged against its own limits.
    slider->SetValueWithoutNotify(c.start);
    ASSERT_EQ(slider->Value(), c.start);

    std::vector<float> raised;
    // Added after the setup, so that only the SetValue below can be counted.
    slider->onValueChanged.AddListener([&raised](float v) { raised.push_back(v); });
    slider->SetValue(c.set);

    EXPECT_FLOAT_EQ(slider->Value(), c.expected);
    ASSERT_EQ(static_cast<int>(raised.size()), c.expectedEvents);
    // Cases that expect no event leave the vector empty, and back() on an empty vector is
    // undefined.
    if (!raised.empty()) {
        EXPECT_FLOAT_EQ(raised.back(), c.expected);
    }
}

// A value is fitted first and then compared with the stored one: 3 in the range 0 to 1 becomes 1,
// which raises an event from 0.5 but not from 1. With whole numbers 2.5 gives 3, where rounding
// half to even would give 2. Between 0.5 and 2.6, setting 2.6 would round to 3, outside the range,
// so the result is 2. The range 10 to 0 acts like 0 to 10, so 12 becomes 10. Not-a-number leaves
// 0.5 in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderSetByCode,
    ::testing::Values(
        SliderCase{"ANewValue", 0, 1, false, 0.5f, 0.75f, 0.75f, 1},
        SliderCase{"TheSameValue", 0, 1, false, 0.5f, 0.5f, 0.5f, 0},
        SliderCase{"AboveTheRangeClampsToTheMaximum", 0, 1, false, 0.5f, 3, 1, 1},
        SliderCase{"AboveTheRangeWhenAlreadyAtTheMaximum", 0, 1, false, 1, 3, 1, 0},
        SliderCase{"BelowTheRangeClampsToTheMinimum", -1, 1, false, 0, -5, -1, 1},
        SliderCase{"WholeNumbersRoundDown", 0, 10, true, 3, 4.4f, 4, 1},
        SliderCase{"WholeNumbersRoundHalfAwayFromZero", 0, 10, true, 0, 2.5f, 3, 1},
        SliderCase{"WholeNumbersRoundingToTheStoredValue", 0, 10, true, 4, 4.3f, 4, 0},
        SliderCase{"WholeNumbersStayInsideFractionalEnds", 0.5f, 2.6f, true, 1, 2.6f, 2, 1},
        SliderCase{"AReversedRange", 10, 0, false, 5, 12, 10, 1},
        SliderCase{"NotANumberIsIgnored", 0, 1, false, 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f, 0}),
    [](const ::testing::TestParamInfo<SliderCase>& info) { return std::string(info.param.name); });

TEST(SliderTest, SetValueWithoutNotifyAndRangeChangesFollowTheSameRule) {
    TestEngine engine;
    GameObject* canvas = MakeCanvas("Canvas");
    auto* slider = MakeElement("Volume", canvas, {100, 100, 400, 40})->AddComponent<Slider>();
    slider->SetMaxValue(10);
    int events = 0;
    slider->onValueChanged.AddListener([&events](float) { ++events; });

    slider->SetValueWithoutNotify(8);
    EXPECT_EQ(slider->Value(), 8);
    EXPECT_EQ(events, 0);
    slider->SetMaxValue(5);  // the value has to move into the new range
    EXPECT_EQ(slider->Value(), 5);
    EXPECT_EQ(events, 1);
    slider->SetMaxValue(20);  // it does not move
    EXPECT_EQ(events, 1);
    // The minimum was left at its default of 0, so 5 in the range 0 to 20 is 5 / 20 = 0.25.
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.25f);
}

TEST(SliderTest, DraggingAlongTheTrackSetsTheValueAndMovesFillAndHandle) {
    TestEngine engine;
    GameObject* canvas = MakeCanvas("Canvas");
    // The track spans x 100 to 500, so a pointer at x stands for (x - 100) / 400.
    GameObject* root = MakeElement("Slider", canvas, {100, 100, 400, 40});
    root->AddComponent<Image>();  // the background takes the hits
    GameObject* fillArea = MakeFullScreen("Fill Area", root);
    GameObject* fill = MakeFullScreen("Fill", fillArea);
    fill->AddComponent<Image>();
    GameObject* handleArea = MakeFullScreen("Handle Area", root);
    GameObject* handle = MakeElement("Handle", handleArea, {0, 0, 20, 40});
    // MakeElement puts the pivot in the corner; centring it makes the middle of the handle, not
    // its left edge, mark the value.
    handle->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    handle->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
    handle->AddComponent<Image>();
    auto* slider = root->AddComponent<Slider>();
    slider->SetFillRect(fill->GetComponent<RectTransform>());
    slider->SetHandleRect(handle->GetComponent<RectTransform>());
    std::vector<float> raised;
    slider->onValueChanged.AddListener([&raised](float v) { raised.push_back(v); });

    EventSystem::InjectPointerDown({200, 120});  // a quarter along the track
    engine.StepFrames(1);
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
    // Only x counts here: y 300 is far above the track, which ends at 140, and (400 - 100) / 400 =
    // 0.75.
    EventSystem::InjectPointerMove({400, 300});  // dragging keeps working off the slider
    engine.StepFrames(1);
    EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
    EventSystem::InjectPointerUp({400, 300});
    engine.StepFrames(1);
    // The release at the same point adds no third event.
    EXPECT_EQ(raised, (std::vector<float>{0.25f, 0.75f}));

    Rect fillRect = fill->GetComponent<RectTransform>()->GetWorldRect();
    EXPECT_FLOAT_EQ(fillRect.x, 100);
    // The fill grows from the left edge to 0.75 * 400 = 300 pixels, and the handle's centre sits
    // at 100 + 300 = 400.
    EXPECT_FLOAT_EQ(fillRect.width, 300);
    Rect handleRect = handle->GetComponent<RectTransform>()->GetWorldRect();
    EXPECT_FLOAT_EQ(handleRect.Center().x, 400);
}

TEST(ToggleTest, RaisesItsChangeEventOnClickAndOnCodeSetButNotWithoutNotify) {
    TestEngine engine;
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* root = MakeElement("Music", canvas, {100, 100, 60, 60});
    root->AddComponent<Image>();
    GameObject* check = MakeFullScreen("Checkmark", root);
    auto* checkmark = check->AddComponent<Image>();
    auto* toggle = root->AddComponent<Toggle>();
    toggle->SetCheckmark(checkmark);
    std::vector<bool> raised;
    toggle->onValueChanged.AddListener([&raised](bool on) { raised.push_back(on); });
    // The rest of the test counts flips from the default state, which is on, so it stops here if
    // that differs.
    ASSERT_TRUE(toggle->IsOn());
    ASSERT_TRUE(checkmark->Enabled());

    ClickAndStep(engine, *toggle);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(checkmark->Enabled());
    EXPECT_EQ(raised, std::vector<bool>{false});

    toggle->SetIsOn(true);
    // The repeated call changes nothing, so a single true joins the list.
    toggle->SetIsOn(true);
    EXPECT_EQ(raised, (std::vector<bool>{false, true}));
    EXPECT_TRUE(checkmark->Enabled());

    // Skips the event only; the checkmark still has to follow the new state.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(checkmark->Enabled());
    EXPECT_EQ(raised.size(), 2u);

    // The hidden checkmark does not stop the click from reaching the toggle.
    ClickAndStep(engine, *toggle);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(raised, (std::vector<bool>{false, true, true}));
}
