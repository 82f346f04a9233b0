// Animation events: when they fire, how often, and what a handler may do from inside one.
#include "AnimationTestSupport.h"

#include "engine/Content/Template.h"
#include "engine/Content/TypeRegistry.h"
#include "engine/Time/Time.h"

using namespace AnimationTest;

namespace {
// Gives each test an animator on "Animations/Events" with an EventLog on the same object to count
// what fires. Frames last 0.25 s, so four of them make one pass of the looping state.
class AnimationEvents : public QuarterSecondFixture {
protected:
    Animator* animator = nullptr;
    EventLog* log = nullptr;
    void SetUp() override {
        animator = MakeAnimator("Animations/Events");
        log = animator->GetGameObject().AddComponent<EventLog>();
    }
};

// Disables or destroys its animator from inside an event; counts outside itself, since a
// destroyed one is freed at the end of the frame.
class Saboteur : public Component {
public:
    bool destroy = false;
    // Has to point at a live counter before the first OnTick, which dereferences it without a
    // check.
    int* calls = nullptr;
    void OnTick() {
        ++*calls;
        if (destroy) Destroy(&GetGameObject());
        else GetComponent<Animator>()->SetEnabled(false);
    }
    // Events find their handler by method name, so OnTick is listed here under the name the
    // animation uses.
    static void DescribeFields(FieldList<Saboteur>& f) { f.Method("OnTick", &Saboteur::OnTick); }
};
}  // namespace

TEST_F(AnimationEvents, ALoopingStatesEventFiresOncePerPassAtItsTime) {
    struct Step {
        int frames;     // frames of 0.25 s run before the check
        int ticks;      // OnTick at 0.5 s of each 1 s pass
        int passStarts; // OnPassStart at 0 s of each pass
    };
    // Frame totals are 1, 2, 3, 4, 6 and 14. At frame 4 the time is 1.0 s, so the second pass has
    // started but its tick has not come. At frame 14, 3.5 s, ticks fell at 0.5, 1.5, 2.5 and 3.5 s
    // and passes began at 0, 1, 2 and 3 s.
    const Step steps[] = {{1, 0, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 2}, {2, 2, 2}, {8, 4, 4}};
    int elapsed = 0;
    for (const Step& s : steps) {
        engine.StepFrames(s.frames);
        elapsed += s.frames;
        EXPECT_EQ(log->ticks, s.ticks) << "after " << elapsed << " frames";
        EXPECT_EQ(log->passStarts, s.passStarts) << "after " << elapsed << " frames";
    }
}

TEST_F(AnimationEvents, AFrameSpanningSeveralPassesFiresTheEventForEachPass) {
    animator->speed = 10;  // 2.5 passes a frame
    engine.StepFrames(1);
    EXPECT_EQ(log->ticks, 3) << "0.5, 1.5 and 2.5 s, the frame's last instant";
    // This frame covers 2.5 to 5.0 s and adds the ticks at 3.5 and 4.5 s. The one at 2.5 s, on the
    // border, already fired in the previous frame and must not count twice.
    engine.StepFrames(1);
    EXPECT_EQ(log->ticks, 5);
}

TEST_F(AnimationEvents, AnEventAtTheEndOfANonLoopingStateFiresOnceWhenTheEndIsReachedAndAgainOnReplay) {
    animator->Play("Once");
    // Three frames reach 0.75 s of a state that ends at 1 s, so the event is still one frame away.
    engine.StepFrames(3);
    EXPECT_EQ(log->finished, 0);
    engine.StepFrames(1);
    EXPECT_EQ(log->finished, 1);
    engine.StepFrames(20);
    EXPECT_EQ(log->finished, 1) << "held at its end, it does not fire again";
    // Playing the state it is already holding has to restart it from the beginning, which arms the
    // end event again.
    animator->Play("Once");
    engine.StepFrames(4);
    EXPECT_EQ(log->finished, 2);
}

TEST_F(AnimationEvents, ADisabledAnimatorOrOneOnAnInactiveObjectFiresNothing) {
    animator->SetEnabled(false);
    engine.StepFrames(12);
    EXPECT_EQ(log->ticks + log->passStarts, 0);
    animator->SetEnabled(true);
    animator->GetGameObject().SetActive(false);
    engine.StepFrames(12);
    EXPECT_EQ(log->ticks + log->passStarts, 0);
    animator->GetGameObject().SetActive(true);
    // The 24 frames spent switched off are not caught up: half a second of running gives one tick,
    // where 6.5 s would have given seven.
    engine.StepFrames(2);
    EXPECT_EQ(log->ticks, 1);
}

TEST_F(AnimationEvents, ANormalAnimatorsEventsWaitWhileTheTimeScaleIsZero) {
    animator->Play("Once");
    Time::SetTimeScale(0);
    // Ten seconds of real time pass here, yet the state still needs its full second once the scale
    // is back at 1.
    engine.StepFrames(40);
    EXPECT_EQ(log->finished, 0);
    Time::SetTimeScale(1);
    engine.StepFrames(4);
    EXPECT_EQ(log->finished, 1);
}

TEST_F(AnimationEvents, AHandlerThatDisablesOrDestroysTheAnimatorEndsItsAdvanceAtOnce) {
    for (bool destroy : {false, true}) {
        Animator* a = MakeAnimator("Animations/Events", destroy ? "destroyed" : "disabled");
        // The count lives in the test because the component may be freed before it is read.
        int calls = 0;
        TypeRegistry::RegisterComponent<Saboteur>("Saboteur");
        auto* saboteur = a->GetGameObject().AddComponent<Saboteur>();
        saboteur->destroy = destroy;
        saboteur->calls = &calls;
        a->speed = 10;  // several OnTick events fall in the first frame
        // At this speed the frame spans 2.5 s and would hold ticks at 0.5, 1.5 and 2.5 s. A count
        // of 1 shows that the remaining two are dropped once the handler acts.
        engine.StepFrames(1);
        EXPECT_EQ(calls, 1) << (destroy ? "destroyed" : "disabled");
        engine.StepFrames(3);
        EXPECT_EQ(calls, 1) << (destroy ? "destroyed" : "disabled");
    }
}

TEST_F(AnimationEvents, TheFadeOverlayCoversRunsItsCompletionOnceAndClearsWhileTheGameIsPaused) {
    auto overlay = Resources::Load<Template>("Templates/Overlay");
    ASSERT_TRUE(overlay);
    GameObject* root = Instantiate(*overlay);
    ASSERT_NE(root, nullptr);
    auto* fader = root->GetComponent<Animator>();
    auto* events = root->GetComponent<TestFadeEvents>();
    auto* cover = root->GetTransform().Find("Cover")->GetGameObject().GetComponent<TestImage>();
    // With the scale at zero, the fade can only progress on unscaled time, as an overlay has to
    // while the game is paused.
    Time::SetTimeScale(0);
    engine.StepFrames(1);
    EXPECT_FLOAT_EQ(cover->color.a, 0.0f);
    fader->SetTrigger("FadeOut");
    // Two frames are 0.5 s of a 1 s fade, so the cover is half opaque.
    engine.StepFrames(2);
    EXPECT_TRUE(fader->IsInState(0, "FadeOut"));
    EXPECT_NEAR(cover->color.a, 0.5f, 1e-5f);
    engine.StepFrames(2);
    EXPECT_EQ(events->completed, 1) << "fully covered after 1 s of real time";
    EXPECT_TRUE(fader->IsInState(0, "FadeIn")) << "the completion asked for FadeIn and it started in the same frame";
    EXPECT_FLOAT_EQ(cover->color.a, 1.0f);
    // Another second for FadeIn to run out, after which the overlay rests in Clear.
    engine.StepFrames(4);
    EXPECT_TRUE(fader->IsInState(0, "Clear"));
    EXPECT_FLOAT_EQ(cover->color.a, 0.0f);
    // Two more seconds at rest must not run the completion again.
    engine.StepFrames(8);
    EXPECT_EQ(events->completed, 1);
}

TEST_F(AnimationEvents, AnEventNoComponentHandlesIsReportedOnce) {
    Destroy(log);
    // Twelve frames hold three ticks, at 0.5, 1.5 and 2.5 s, but the missing handler is logged
    // once and not on each pass.
    engine.StepFrames(12);
    EXPECT_EQ(engine.CountLogs("no component has the event method 'OnTick'"), 1);
}
