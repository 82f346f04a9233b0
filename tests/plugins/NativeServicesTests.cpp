/*
 * Drives the native dialog layer headlessly: a test opens a rating prompt, alert or share sheet
 * through NativeBinding, answers it through NativeDialogs or a simulated click, then steps frames
 * to see what the game gets back. Answering closes the dialog at once, but the completion waits
 * for the next frame, so the tests check once before stepping and again after. The Screen
 * component logs each result with its frame number, which turns that delay into an exact
 * comparison. Dialogs, history, subscribers and the recording sit behind static accessors and are
 * reset with the engine, so each test runs on its own TestEngine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Draw2D/SpriteBatch.h"
#include "engine/Platform/Application.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/Scene.h"
#include "engine/Time/Time.h"
#include "engine/UI/Button.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Image.h"
#include "engine/UI/InterfaceRenderer.h"
#include "engine/UI/Text.h"
#include "plugins/NativeServices/NativeBinding.h"
#include "plugins/NativeServices/NativeDialogs.h"
#include "tests/plugins/PluginTestSupport.h"

using Engine::GameObject;
using Engine::Time;
using Engine::UI::EventSystem;
using NativeServices::DialogKind;
using NativeServices::NativeBinding;
using NativeServices::NativeDialogs;
using NativeServices::ShareResult;
using NativeServices::ShareSheet;

namespace {

// A game component with the completion handlers the kit's screens have.
class Screen final : public Engine::Component {
public:
    std::vector<std::string> pressed;
    std::vector<ShareResult> shared;
    // Shared by all three handlers, so a test that loops over cases clears it before each pass;
    // otherwise the whole-vector comparisons would also see frames from earlier passes.
    std::vector<uint64_t> frames;
    int rated = 0;
    void ConfirmItemPurchase(const std::string& label) {
        pressed.push_back(label);
        frames.push_back(Time::FrameCount());
    }
    void FinishedSharing(ShareResult result) {
        shared.push_back(result);
        frames.push_back(Time::FrameCount());
    }
    void UserRatedApp() {
        ++rated;
        frames.push_back(Time::FrameCount());
    }
    // The handlers run through completions and events, so the component needs no per-frame update.
    bool WantsUpdate() const override { return false; }
};

class NativeServicesTest : public ::testing::Test {
protected:
    Engine::TestEngine engine;
    // Declared after engine because members initialize in declaration order and the object is
    // created in that engine's scene.
    Screen* screen = GameObject::Create("Menu")->AddComponent<Screen>();
};

TEST_F(NativeServicesTest, AskingForAReviewShowsThePromptAndRecordsAndTracesTheAsk) {
    // Opened before the ask, so that the event the ask writes falls within the trace.
    PluginTests::TraceFile trace(engine);
    NativeBinding::RateMyApp().AskForReviewNow();
    EXPECT_EQ(NativeBinding::RateMyApp().RequestCount(), 1);
    EXPECT_EQ(NativeBinding::Recording().Count("AskForReviewNow"), 1);
    EXPECT_EQ(trace.Events("rating_prompt").size(), 1u);

    const NativeServices::DialogRecord* prompt = NativeDialogs::Current();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->kind, DialogKind::RatingPrompt);
    EXPECT_EQ(prompt->title, "Rate " + Engine::Application::ProductName());
    EXPECT_EQ(prompt->buttons, (std::vector<std::string>{"Rate It Now", "Remind Me Later", "No, Thanks"}));
    EXPECT_NE(NativeDialogs::CurrentView(), nullptr);

    // A second ask while it is up is recorded and traced, but shows no second prompt.
    NativeBinding::RateMyApp().AskForReviewNow();
    // Unlike alerts, which queue up and count as 2 when two are asked for, a repeated rating ask
    // leaves the count at 1.
    EXPECT_EQ(NativeDialogs::OpenCount(), 1);
    EXPECT_EQ(trace.Events("rating_prompt").size(), 2u);
}

// One prompt button and how many times the rate event should be raised after pressing it.
struct RatingCase {
    const char* button;
    int rated;
};

TEST_F(NativeServicesTest, OnlyTheRateButtonRaisesTheRateUsEventAndItComesAFrameLater) {
    for (RatingCase c : std::vector<RatingCase>{{"Rate It Now", 1}, {"Remind Me Later", 0}, {"No, Thanks", 0}}) {
        SCOPED_TRACE(c.button);
        screen->rated = 0;
        screen->frames.clear();
        // Subscribed in each pass and removed at its end, so one pass never adds the handler on
        // top of the previous one.
        NativeBinding::RateMyApp().OnRateUsPressed.Add(screen, &Screen::UserRatedApp);
        NativeBinding::RateMyApp().AskForReviewNow();
        // Puts the answer in a later frame than the opening, as it would be with a real player.
        engine.StepFrames(1);
        uint64_t answeredAt = Time::FrameCount();
        ASSERT_TRUE(NativeDialogs::Press(c.button));
        EXPECT_EQ(screen->rated, 0);  // never inside the answering call
        // One frame more than delivery needs: a second, unwanted call would show up as a count of
        // 2.
        engine.StepFrames(2);
        EXPECT_EQ(screen->rated, c.rated);
        if (c.rated) {
            // An answer given in frame 7 has to arrive in frame 8, neither sooner nor later.
            EXPECT_EQ(screen->frames, std::vector<uint64_t>{answeredAt + 1});
        }
        NativeBinding::RateMyApp().OnRateUsPressed.Remove(screen, &Screen::UserRatedApp);
    }
}

// No handler is subscribed to the rate event here, so the link has to open without one.
TEST_F(NativeServicesTest, RatingOpensTheStoreLinkWhenOneIsSet) {
    NativeBinding::RateMyApp().Settings().storeUrl = "https://play.google.com/store/apps/details?id=com.quennick.shadowheist";
    NativeBinding::RateMyApp().AskForReviewNow();
    NativeDialogs::Press("Rate It Now");
    engine.StepFrames(1);
    // Fatal on purpose, since the next line indexes the first entry.
    ASSERT_EQ(Engine::Application::OpenedUrls().size(), 1u);
    EXPECT_EQ(Engine::Application::OpenedUrls()[0].url, NativeBinding::RateMyApp().Settings().storeUrl);
}

// One way of answering the share sheet: useResultApi selects DismissShareSheet with the result,
// otherwise the named button is pressed. The button stays null in the result cases because it is
// not read there.
struct ShareCase {
    bool useResultApi;
    ShareResult result;
    const char* button;
};

TEST_F(NativeServicesTest, TheShareCompletionGetsItsResultOnTheFrameAfterTheAnswer) {
    const std::vector<ShareCase> cases = {
        {true, ShareResult::CLOSED, nullptr}, {true, ShareResult::SHARED, nullptr},
        {false, ShareResult::SHARED, "Share"}, {false, ShareResult::CLOSED, "Cancel"},
    };
    for (const ShareCase& c : cases) {
        screen->shared.clear();
        screen->frames.clear();
        // The text ends in a space and a line break, and the check below expects both back, so the
        // sheet must pass text on without trimming it.
        NativeBinding::Sharing().ShowView({"Shadow Heist - Google Store \n", "https://example.com/game"}, screen,
                                          &Screen::FinishedSharing);
        const NativeServices::DialogRecord* sheet = NativeDialogs::Current();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->kind, DialogKind::ShareSheet);
        EXPECT_EQ(sheet->shareText, "Shadow Heist - Google Store \n");
        EXPECT_EQ(sheet->shareUrl, "https://example.com/game");
        engine.StepFrames(3);
        EXPECT_TRUE(screen->shared.empty());  // open until answered

        uint64_t answeredAt = Time::FrameCount();
        // The conditional evaluates just one branch, so the null button of the result cases never
        // reaches Press.
        ASSERT_TRUE(c.useResultApi ? NativeDialogs::DismissShareSheet(c.result) : NativeDialogs::Press(c.button));
        EXPECT_TRUE(screen->shared.empty());
        // The sheet is already closed while its result is still waiting for the next frame; the
        // two must not be treated as one step.
        EXPECT_FALSE(NativeDialogs::IsOpen());
        engine.StepFrames(1);
        EXPECT_EQ(screen->shared, std::vector<ShareResult>{c.result});
        EXPECT_EQ(screen->frames, std::vector<uint64_t>{answeredAt + 1});
        engine.StepFrames(2);
        EXPECT_EQ(screen->shared.size(), 1u);  // delivered once
    }
    // Pins the enumerator's number, so a change to the values of ShareResult fails here.
    EXPECT_EQ(static_cast<int>(ShareResult::CLOSED), 0);
}

// Covers both forms of completion: a component with a member function, and a plain callable with
// no owner.
TEST_F(NativeServicesTest, AnAlertCompletionGetsThePressedLabel) {
    NativeBinding::UI().ShowAlertDialogWithMultipleButtons("Confirm your purchase", "Do you want to buy Shield for 100 Coins?",
                                                          {"Purchase", "Cancel"}, screen, &Screen::ConfirmItemPurchase);
    // Checked before the lines below dereference it.
    ASSERT_NE(NativeDialogs::Current(), nullptr);
    EXPECT_EQ(NativeDialogs::Current()->message, "Do you want to buy Shield for 100 Coins?");
    EXPECT_EQ(NativeDialogs::Current()->buttons, (std::vector<std::string>{"Purchase", "Cancel"}));
    NativeDialogs::Press("Cancel");
    engine.StepFrames(1);
    EXPECT_EQ(screen->pressed, std::vector<std::string>{"Cancel"});

    // Captured by reference, so it has to live until the frame that delivers the label; being a
    // local of the test, it does.
    std::string got;
    NativeBinding::UI().ShowAlertDialogWithSingleButton("Share Successfull", "Thank you for sharing our game.", "Ok",
                                                        [&](const std::string& label) { got = label; });
    NativeDialogs::Press("Ok");
    engine.StepFrames(1);
    EXPECT_EQ(got, "Ok");
}

// No frame is stepped and no dialog is answered before the trace is read, so both events must come
// from the opening calls themselves. An alert is traced under its title, a share sheet under the
// fixed name "Share".
TEST_F(NativeServicesTest, AlertsOpenTheirTraceDialogAndTheRecordingByTitle) {
    PluginTests::TraceFile trace(engine);
    NativeBinding::UI().ShowAlertDialogWithSingleButton("Purchase Failed", " You need 50 coins to buy this item.", "Ok");
    NativeBinding::Sharing().ShowView({"text", ""});
    auto dialogs = trace.Events("dialog");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0]["name"], "Purchase Failed");
    EXPECT_EQ(dialogs[1]["name"], "Share");
    EXPECT_EQ(NativeBinding::Recording().Last("ShowAlertDialogWithSingleButton")->detail, "Purchase Failed");
}

TEST_F(NativeServicesTest, AlertsWaitTheirTurnAndShowOneAtATime) {
    NativeBinding::UI().ShowAlertDialogWithSingleButton("First", "", "Ok");
    NativeBinding::UI().ShowAlertDialogWithSingleButton("Second", "", "Fine");
    // The count includes the alert still waiting behind the shown one.
    EXPECT_EQ(NativeDialogs::OpenCount(), 2);
    EXPECT_EQ(NativeDialogs::Current()->title, "First");
    // Press looks at the shown dialog, not the queue: "Fine" belongs to the waiting alert and is
    // refused, and the first alert stays up for the next press.
    EXPECT_FALSE(NativeDialogs::Press("Fine"));  // not a button of the shown alert
    ASSERT_TRUE(NativeDialogs::Press("Ok"));
    // The next alert takes over within the answering call, with no frame step between, and the
    // line below expects its button to exist already.
    EXPECT_EQ(NativeDialogs::Current()->title, "Second");
    EXPECT_NE(NativeDialogs::ViewButton("Fine"), nullptr);
    ASSERT_TRUE(NativeDialogs::Press("Fine"));
    EXPECT_FALSE(NativeDialogs::IsOpen());
    EXPECT_EQ(NativeDialogs::History().size(), 2u);
    // History keeps the order of the alerts, so index 1 is the second one.
    EXPECT_EQ(NativeDialogs::History()[1].pressedButton, "Fine");
}

// A failed answer reports false and leaves the state alone. The first two calls run with nothing
// open, the next two against an alert that has neither the pressed label nor a share result to
// give.
TEST_F(NativeServicesTest, AnUnknownLabelOrNoOpenDialogChangesNothing) {
    EXPECT_FALSE(NativeDialogs::Press("Ok"));
    EXPECT_FALSE(NativeDialogs::DismissShareSheet(ShareResult::SHARED));
    NativeBinding::UI().ShowAlertDialogWithSingleButton("Item Purchased", "Shield Added to Your Inventory !", "Ok", screen,
                                                        &Screen::ConfirmItemPurchase);
    EXPECT_FALSE(NativeDialogs::Press("Purchase"));
    EXPECT_FALSE(NativeDialogs::DismissShareSheet(ShareResult::CLOSED));  // an alert, not a sheet
    // Gives a completion queued by mistake time to arrive before the checks below.
    engine.StepFrames(2);
    EXPECT_TRUE(NativeDialogs::IsOpen());
    EXPECT_TRUE(screen->pressed.empty());
}

// Counts calls in a static, so nothing of a destroyed instance is touched to check it.
class ShortLivedScreen final : public Engine::Component {
public:
    static inline int calls = 0;
    void ConfirmItemPurchase(const std::string&) { ++calls; }
    bool WantsUpdate() const override { return false; }
};

// The same steps run twice, first with the component kept and then with it destroyed between the
// answer and the delivery. The first pass shows that the handler does get called, so the skipped
// call in the second means something.
TEST_F(NativeServicesTest, ACompletionOfADestroyedComponentIsSkipped) {
    // The static outlives a single test run, so it has to start from zero when the test is
    // repeated in one process.
    ShortLivedScreen::calls = 0;
    for (bool destroy : {false, true}) {
        auto* shortLived = GameObject::Create("Store")->AddComponent<ShortLivedScreen>();
        NativeBinding::UI().ShowAlertDialogWithMultipleButtons("Confirm your purchase", "", {"Purchase", "Cancel"}, shortLived,
                                                              &ShortLivedScreen::ConfirmItemPurchase);
        NativeDialogs::Press("Purchase");
        // Comes after the press and before the next frame, the gap in which the completion is
        // queued but not yet run. The target therefore has to be checked at delivery, not just
        // when the alert opens or is answered.
        if (destroy) Engine::Destroy(&shortLived->GetGameObject());
        engine.StepFrames(2);
        // True in both passes: the flag says that the completion has been dealt with, not that a
        // handler ran.
        EXPECT_TRUE(NativeDialogs::History().back().delivered);
    }
    // One call from the pass that kept the component, none from the other.
    EXPECT_EQ(ShortLivedScreen::calls, 1);
}

// The first case answers "Purchase" after half a second. The second has no delay at all, yet its
// answer still has to fall in a later frame than the opening, and its completion in a later one
// again.
TEST_F(NativeServicesTest, TheAutoAnswerPressesTheChosenButtonAfterItsDelayAndNeverInTheOpeningFrame) {
    struct Case {
        NativeServices::AutoAnswerPolicy::Choice choice;
        double delay;
        const char* expected;
    };
    using Choice = NativeServices::AutoAnswerPolicy::Choice;
    for (Case c : std::vector<Case>{{Choice::FirstButton, 0.5, "Purchase"}, {Choice::LastButton, 0.0, "Cancel"}}) {
        screen->pressed.clear();
        screen->frames.clear();
        // Set before the alert opens, and replaced on each pass by the policy of that case.
        NativeDialogs::SetAutoAnswer({.enabled = true, .delaySeconds = c.delay, .choice = c.choice});
        engine.StepFrames(1);
        const uint64_t openedAt = Time::FrameCount();
        const double shownAt = Time::RealtimeSinceStartup();
        NativeBinding::UI().ShowAlertDialogWithMultipleButtons("Confirm your purchase", "", {"Purchase", "Cancel"}, screen,
                                                              &Screen::ConfirmItemPurchase);
        // Stops as soon as the completion arrives, so the times measured below run up to the
        // delivery.
        ASSERT_TRUE(engine.StepUntil([&] { return !screen->pressed.empty(); }, 2.0));
        EXPECT_EQ(screen->pressed, std::vector<std::string>{c.expected});
        const NativeServices::DialogRecord& r = NativeDialogs::History().back();
        EXPECT_TRUE(r.automatic);
        EXPECT_GT(r.answeredFrame, openedAt);
        EXPECT_GT(screen->frames[0], r.answeredFrame);
        EXPECT_GE(Time::RealtimeSinceStartup() - shownAt, c.delay);
        // The slack covers waiting for a whole frame once the delay is over and the further frame
        // before delivery. For a delay of 0.5 the result must come between 0.5 and 0.5 plus three
        // frame steps.
        EXPECT_LE(Time::RealtimeSinceStartup() - shownAt, c.delay + 3 * engine.FrameStep());
    }
}

TEST_F(NativeServicesTest, AModalAlertBlocksClicksToTheButtonsBelowIt) {
    GameObject* canvas = PluginTests::MakeCanvas("Menu Canvas", 10);
    GameObject* playObject = PluginTests::MakeElement("Play", canvas, 540, 260, 200, 200);
    playObject->AddComponent<Engine::UI::Image>();
    auto* play = playObject->AddComponent<Engine::UI::Button>();
    int clicks = 0;
    play->onClick.AddListener([&] { ++clicks; });

    NativeBinding::UI().ShowAlertDialogWithSingleButton("Purchase Failed", " You need 50 coins to buy this item.", "Ok",
                                                        screen, &Screen::ConfirmItemPurchase);
    // The click finds the overlay in front and reports false; the frames after it show that
    // nothing arrives late either.
    EXPECT_FALSE(EventSystem::Click(*play));
    engine.StepFrames(2);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(NativeDialogs::IsOpen());

    // The player's click on the dialog's own button answers it, a frame later as ever.
    Engine::UI::Button* ok = NativeDialogs::ViewButton("Ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(EventSystem::Click(*ok));
    // A simulated click is handled while frames run, unlike Press, which answers inside its call.
    // After two frames the dialog is closed but the completion is still pending, and the third
    // frame delivers it.
    engine.StepFrames(2);
    EXPECT_FALSE(NativeDialogs::IsOpen());
    EXPECT_TRUE(screen->pressed.empty());
    engine.StepFrames(1);
    EXPECT_EQ(screen->pressed, std::vector<std::string>{"Ok"});

    // With the overlay gone the game's button works again.
    EXPECT_TRUE(EventSystem::Click(*play));
    engine.StepFrames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(NativeServicesTest, TheOverlayShowsTitleMessageAndButtonsAndOutlivesTheScene) {
    NativeBinding::UI().ShowAlertDialogWithMultipleButtons("Confirm your purchase", "Do you want to buy Shield?",
                                                          {"Purchase", "Cancel", "Later"});
    GameObject* view = NativeDialogs::CurrentView();
    ASSERT_NE(view, nullptr);
    std::vector<Engine::UI::Text*> labels;
    // The order found is what the comparison below relies on: title, message, then the buttons in
    // the order they were given.
    view->GetComponentsInChildren(labels);
    std::vector<std::string> texts;
    for (auto* t : labels) texts.push_back(t->GetText());
    EXPECT_EQ(texts, (std::vector<std::string>{"Confirm your purchase", "Do you want to buy Shield?", "Purchase", "Cancel", "Later"}));

    // Stacked buttons, first on top, inside the screen.
    Engine::Rect first = NativeDialogs::ViewButton("Purchase")->GetWorldRect();
    Engine::Rect last = NativeDialogs::ViewButton("Later")->GetWorldRect();
    // A larger y is higher up, so the first button has the greater value. The last one is the
    // lowest, which makes it the one to test against the bottom edge.
    EXPECT_GT(first.y, last.y);
    EXPECT_GE(last.y, 0.0f);
    EXPECT_GT(first.width, 0.0f);

    Engine::SpriteBatch batch;
    Engine::UI::InterfaceRenderer::Draw(batch);
    // A lower bound, so that drawing more parts in the overlay does not break the test.
    EXPECT_GE(Engine::UI::InterfaceRenderer::LastDrawCount(), 8u);

    // Looked up from the root of the view's hierarchy. No scene change is run; the persistent flag
    // of that scene stands for outliving one.
    Engine::Scene* scene = view->GetTransform().Root().GetGameObject().GetScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->persistent);
}

TEST_F(NativeServicesTest, ThePopoverPointFollowsTheLastTouch) {
    EventSystem::Click({320, 240});
    // The click has to be processed before the call below, which takes the last touch position
    // known at that moment.
    engine.StepFrames(2);
    NativeBinding::UI().SetPopoverPointAtLastTouchPosition();
    EXPECT_EQ(NativeBinding::UI().PopoverPoint(), Engine::Vector2(320, 240));
    // The recording keeps the point as two plain numbers with a space between them.
    EXPECT_EQ(NativeBinding::Recording().Last("SetPopoverPoint")->detail, "320 240");
}

// Uses TEST rather than the fixture because it needs two engines, one after the other. The inner
// scope ends the first before the second starts, and whatever it left behind must be gone.
TEST(NativeServicesResetTest, AnEngineRestartForgetsDialogsSubscribersAndTheRecording) {
    {
        Engine::TestEngine engine;
        auto* screen = GameObject::Create("Menu")->AddComponent<Screen>();
        // A subscription kept past this scope would point to a component of an engine that no
        // longer exists.
        NativeBinding::RateMyApp().OnRateUsPressed.Add(screen, &Screen::UserRatedApp);
        NativeBinding::UI().ShowAlertDialogWithSingleButton("Left open", "", "Ok");
        NativeDialogs::SetAutoAnswer({.enabled = true});
        engine.StepFrames(1);
    }
    Engine::TestEngine engine;
    EXPECT_FALSE(NativeDialogs::IsOpen());
    EXPECT_TRUE(NativeDialogs::History().empty());
    EXPECT_FALSE(NativeDialogs::GetAutoAnswer().enabled);
    EXPECT_TRUE(NativeBinding::RateMyApp().OnRateUsPressed.Empty());
    EXPECT_EQ(NativeBinding::Recording().Total(), 0u);
}

}  // namespace
