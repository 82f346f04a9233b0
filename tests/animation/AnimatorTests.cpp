// The animator's state machine: parameters, transitions, exit times, layers, time modes.
#include "AnimationTestSupport.h"

#include "engine/Animation/AnimationSystem.h"
#include "engine/Content/Json.h"
#include "engine/Time/Time.h"

using namespace AnimationTest;

namespace {
// Uses the default step of 1/60 s, for tests in which the order of changes matters more than exact
// times.
class AnimatorStates : public AnimationFixture {};
// A quarter of a second is exact in binary floating point, so frame times add up without rounding
// and a test can land right on a key or an exit time.
class AnimatorTiming : public QuarterSecondFixture {};

// Sets a trigger in Update and notes the state LateUpdate sees in the same frame.
class FrameOrderProbe : public Component {
public:
    // The test must set this before the first frame, since both callbacks use it unchecked.
    Animator* animator = nullptr;
    std::string seenInUpdate, seenInLateUpdate;
    void Update() override {
        seenInUpdate = animator->GetCurrentStateName(0);
        // Runs in each Update, so a second frame would ask for another toggle; the test that uses
        // the probe steps once.
        animator->SetTrigger("Toggle");
    }
    void LateUpdate() override { seenInLateUpdate = animator->GetCurrentStateName(0); }
};

// Reports the first parse error as a test failure but still returns the null controller, so the
// calling test carries on.
std::shared_ptr<AnimatorController> Inline(const char* text) {
    std::vector<std::string> errors;
    auto c = AnimatorController::Parse(Json::parse(text), "Inline.json", errors);
    EXPECT_TRUE(c) << (errors.empty() ? "" : errors.front());
    return c;
}
}  // namespace

// Both A -> B and B -> A wait for Toggle, and one frame can take several transitions. If the first
// did not consume the trigger, the state would be back at A by the end of the frame. The 30 extra
// frames show that nothing is left over to fire later.
TEST_F(AnimatorStates, ATriggerFiresExactlyOneTransitionAndIsConsumed) {
    Animator* a = MakeAnimator("Animations/Toggle");
    engine.StepFrames(2);
    ASSERT_TRUE(a->IsInState(0, "A"));
    a->SetTrigger("Toggle");
    EXPECT_TRUE(a->GetBool("Toggle")) << "set until a transition uses it";
    engine.StepFrames(1);
    EXPECT_TRUE(a->IsInState(0, "B")) << "B -> A also waits for Toggle, but the trigger was used";
    EXPECT_FALSE(a->GetBool("Toggle"));
    engine.StepFrames(30);
    EXPECT_TRUE(a->IsInState(0, "B"));
    a->SetTrigger("Toggle");
    engine.StepFrames(1);
    EXPECT_TRUE(a->IsInState(0, "A"));
}

// No transition out of A uses Fire, so it stays set for five frames. Ready then opens the way to
// Armed, whose own transition finds Fire still waiting and takes it in the same frame. A trigger
// set and reset before a frame runs has no effect.
TEST_F(AnimatorStates, ATriggerWaitsUntilATransitionOfTheCurrentStateUsesItAndResetTriggerWithdrawsIt) {
    Animator* a = MakeAnimator("Animations/Toggle");
    a->SetTrigger("Fire");
    engine.StepFrames(5);
    EXPECT_TRUE(a->IsInState(0, "A"));
    EXPECT_TRUE(a->GetBool("Fire"));
    a->SetBool("Ready", true);
    engine.StepFrames(1);
    EXPECT_TRUE(a->IsInState(0, "Fired")) << "A -> Armed -> Fired within one frame";
    EXPECT_FALSE(a->GetBool("Fire"));

    Animator* b = MakeAnimator("Animations/Toggle", "Other");
    b->SetTrigger("Toggle");
    b->ResetTrigger("Toggle");
    engine.StepFrames(1);
    EXPECT_TRUE(b->IsInState(0, "A"));
}

// The probe's Update sees A and sets the trigger, and its LateUpdate sees B in the same frame. If
// animators advanced before Update, the change would show one frame late.
TEST_F(AnimatorStates, AnimatorsAdvanceAfterUpdateAndBeforeLateUpdate) {
    Animator* a = MakeAnimator("Animations/Toggle");
    auto* probe = a->GetGameObject().AddComponent<FrameOrderProbe>();
    probe->animator = a;
    engine.StepFrames(1);
    EXPECT_EQ(probe->seenInUpdate, "A");
    EXPECT_EQ(probe->seenInLateUpdate, "B");
}

TEST_F(AnimatorStates, ABoolHoldsAStateWhileTrueAndLeavesWhenFalse) {
    Animator* a = MakeAnimator("Animations/Walk");
    engine.StepFrames(1);
    EXPECT_TRUE(a->IsInState(0, "Idle"));
    a->SetBool("Walking", true);
    EXPECT_TRUE(a->GetBool("Walking"));
    // Reaching the end of a looping state is no reason to leave it: without an exit time, only the
    // bool decides.
    engine.StepSeconds(3.0);  // six passes of the looping Walk state
    EXPECT_TRUE(a->IsInState(0, "Walk"));
    a->SetBool("Walking", false);
    engine.StepFrames(1);
    EXPECT_TRUE(a->IsInState(0, "Idle"));
}

TEST_F(AnimatorStates, FloatAndIntConditionsCompareWithTheirThresholds) {
    auto c = Inline(R"({
      "parameters": [{"name": "Speed", "type": "float"}, {"name": "Mood", "type": "int"}],
      "layers": [{"name": "Base", "states": [{"name": "Rest"}, {"name": "Fast"}, {"name": "Slow"}, {"name": "Angry"}, {"name": "Other"}],
        "transitions": [
          {"from": "Any State", "to": "Fast", "conditions": [{"parameter": "Speed", "greater": 2}]},
          {"from": "Any State", "to": "Slow", "conditions": [{"parameter": "Speed", "less": -2}]},
          {"from": "Any State", "to": "Angry", "conditions": [{"parameter": "Mood", "equals": 2}]},
          {"from": "Any State", "to": "Other", "conditions": [{"parameter": "Mood", "greater": 5}]}]}]})");
    struct Case {
        float speed;
        int mood;
        const char* state;
    };
    // The comparisons are strict, so a speed of exactly 2 and a mood of exactly 5 both stay in
    // Rest, while 2.5 and 6 leave it.
    const Case cases[] = {
        {0, 0, "Rest"}, {2, 0, "Rest"}, {2.5f, 0, "Fast"}, {-2.5f, 0, "Slow"}, {0, 2, "Angry"}, {0, 6, "Other"}, {0, 5, "Rest"},
    };
    // The cases share one controller, but parameter values belong to each animator: mood 5 ends in
    // Rest although the case before it set 6. The controller is set first, since it declares the
    // parameters that SetFloat and SetInteger look up.
    for (const Case& k : cases) {
        GameObject* go = GameObject::Create("case");
        auto* a = go->AddComponent<Animator>();
        a->SetController(c);
        a->SetFloat("Speed", k.speed);
        a->SetInteger("Mood", k.mood);
        EXPECT_FLOAT_EQ(a->GetFloat("Speed"), k.speed);
        EXPECT_EQ(a->GetInteger("Mood"), k.mood);
        engine.StepFrames(1);
        EXPECT_EQ(a->GetCurrentStateName(0), k.state) << "speed " << k.speed << " mood " << k.mood;
        Destroy(go);
    }
}

TEST_F(AnimatorStates, AnAnyStateTransitionDoesNotReenterTheCurrentStateUnlessAllowed) {
    const char* text = R"({
      "parameters": [{"name": "Dead", "type": "bool"}],
      "layers": [{"name": "Base", "states": [{"name": "Alive", "length": 1, "loop": true},
                                             {"name": "Dying", "length": 1, "events": [{"time": 0, "method": "OnStart"}]}],
        "transitions": [{"from": "Any State", "to": "Dying", "conditions": [{"parameter": "Dead"}] SELF}]}]})";
    for (bool self : {false, true}) {
        std::string doc = text;
        // The text is not valid JSON until the SELF mark is replaced, either by the flag with its
        // leading comma or by nothing.
        doc.replace(doc.find("SELF"), 4, self ? ", \"canTransitionToSelf\": true" : "");
        auto c = Inline(doc.c_str());
        Animator* a = GameObject::Create("guard")->AddComponent<Animator>();
        auto* log = a->GetGameObject().AddComponent<EventLog>();
        a->SetController(c);
        a->SetBool("Dead", true);
        // Dead stays true for all ten frames. With the flag, Dying is entered once per frame and
        // its event at time 0 fires on each entry, giving 10 starts. Without it, the first entry
        // is the last.
        engine.StepFrames(10);
        EXPECT_TRUE(a->IsInState(0, "Dying"));
        if (self)
            EXPECT_EQ(log->starts, 10) << "re-entered every frame";
        else
            EXPECT_EQ(log->starts, 1) << "entered once";
        Destroy(&a->GetGameObject());
    }
}

// The fourth frame crosses the end of Intro with 0.1 s to spare. That rest is spent in the 2 s
// Main, hence 0.05. If it were dropped, each change of state would make the animation lag behind
// the clock by part of a frame.
TEST_F(AnimatorTiming, AnExitTimeTransitionFiresAtTheStateEndAndTheNextStateGetsTheRestOfTheFrame) {
    Animator* a = MakeAnimator("Animations/ExitTime");
    engine.StepFrames(3);  // 0.75 s of the 0.9 s Intro
    EXPECT_TRUE(a->IsInState(0, "Intro"));
    EXPECT_NEAR(a->GetNormalizedTime(0), 0.75f / 0.9f, 1e-5f);
    engine.StepFrames(1);  // 1.0 s: Intro ended at 0.9
    EXPECT_TRUE(a->IsInState(0, "Main"));
    EXPECT_NEAR(a->GetNormalizedTime(0), 0.1f / 2.0f, 1e-5f);
    engine.StepFrames(8);  // 2.1 s into the looping Main: a second pass counts from 1
    EXPECT_NEAR(a->GetNormalizedTime(0), 1.05f, 1e-5f);
}

// Both requirements must hold, in either order. In Half the condition is true from the start and
// the exit time comes later; in Gate the exit time passes first and the condition follows.
TEST_F(AnimatorTiming, AnExitTimeWithAConditionFiresFromThatPointOnceTheConditionHolds) {
    Animator* a = MakeAnimator("Animations/ExitTime");
    a->Play("Half");
    a->SetBool("Loop", true);
    engine.StepFrames(1);  // 0.25: before the exit time 0.5 of the pass
    EXPECT_TRUE(a->IsInState(0, "Half"));
    engine.StepFrames(1);
    EXPECT_TRUE(a->IsInState(0, "End")) << "left exactly at the exit time";
    // The second frame ends right on the exit time, so no time is left over for End.
    EXPECT_NEAR(a->GetNormalizedTime(0), 0.0f, 1e-5f);

    a->Play("Gate");  // non-looping, exit at its end, condition false for now
    a->SetBool("Loop", false);
    engine.StepFrames(8);
    EXPECT_TRUE(a->IsInState(0, "Gate"));
    EXPECT_FLOAT_EQ(a->GetNormalizedTime(0), 1.0f) << "a non-looping state holds at its end";
    a->SetBool("Loop", true);
    engine.StepFrames(1);
    EXPECT_TRUE(a->IsInState(0, "End")) << "past its exit time the transition waits for the condition";
}

// States without length are passed through in one frame, yet each one entered still fires its
// events once. They use up no time, so the full 0.25 s goes to End.
TEST_F(AnimatorTiming, AChainOfZeroLengthStatesResolvesWithinOneFrameAndFiresEachStatesEvents) {
    Animator* a = MakeAnimator("Animations/ExitTime");
    auto* log = a->GetGameObject().AddComponent<EventLog>();
    a->Play("Start");
    engine.StepFrames(1);
    EXPECT_TRUE(a->IsInState(0, "End"));
    EXPECT_EQ(log->starts, 1);
    EXPECT_EQ(log->mids, 1);
    EXPECT_NEAR(a->GetNormalizedTime(0), 0.25f, 1e-5f) << "the whole frame went to End";
}

// Ping and Pong lead to each other without using time, so the chain within a frame would not end
// by itself. Which of the two it is cut at is left open, and the second frame must not repeat the
// message.
TEST_F(AnimatorTiming, ALoopOfZeroLengthStatesIsCutAndReportedInsteadOfHanging) {
    Animator* a = MakeAnimator("Animations/ExitTime");
    a->Play("Ping");
    engine.StepFrames(2);
    EXPECT_TRUE(a->IsInState(0, "Ping") || a->IsInState(0, "Pong"));
    EXPECT_EQ(engine.CountLogs("keeps changing state without time passing"), 1) << "reported once";
}

// Play takes effect at once, with no frame needed, and its third argument is a normalised start
// time. An unknown state or parameter changes nothing, reads as false, and is logged once however
// often it is used.
TEST_F(AnimatorStates, PlayJumpsToAStateAndUnknownNamesAreLoggedOnce) {
    Animator* a = MakeAnimator("Animations/Walk");
    a->Play("Walk", 0, 0.5f);
    EXPECT_TRUE(a->IsInState(0, "Walk"));
    EXPECT_FLOAT_EQ(a->GetNormalizedTime(0), 0.5f);
    a->Play("Nowhere");
    a->Play("Nowhere");
    a->SetBool("Running", true);
    EXPECT_TRUE(a->IsInState(0, "Walk"));
    EXPECT_EQ(engine.CountLogs("no state 'Nowhere'"), 1);
    EXPECT_EQ(engine.CountLogs("has no parameter 'Running'"), 1);
    EXPECT_FALSE(a->GetBool("Running"));
}

// Weights above 1 are clamped, so 3 reads back as 1, and setting layer 0 has no effect. A layer
// that does not exist reads as weight 0 with a log line, and an unknown layer name gives index -1.
TEST_F(AnimatorStates, LayerWeightsAreReadableAndSettableWithLayerZeroFixedAtOne) {
    Animator* a = MakeAnimator("Animations/Layers");
    EXPECT_EQ(a->LayerCount(), 2);
    EXPECT_EQ(a->GetLayerIndex("Upper"), 1);
    EXPECT_EQ(a->GetLayerIndex("Legs"), -1);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.25f) << "authored default";
    a->SetLayerWeight(1, 0.75f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 0.75f);
    a->SetLayerWeight(1, 3.0f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 1.0f);
    a->SetLayerWeight(0, 0.0f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(5), 0.0f);
    EXPECT_TRUE(engine.LogContains("no layer 5"));
    // No frame has run: each layer is in its default state from the moment the controller is set.
    EXPECT_EQ(a->GetCurrentStateName(1), "Aim");
}

// Disabling the component and deactivating its object each stop time on their own. The two stops
// overlap, so the animator is not running between them.
TEST_F(AnimatorTiming, ADisabledAnimatorKeepingItsStateDoesNotAdvanceAndResumesWhenEnabled) {
    Animator* a = MakeAnimator("Animations/ExitTime");
    a->keepStateOnDisable = true;
    engine.StepFrames(2);
    a->SetEnabled(false);
    engine.StepFrames(10);
    EXPECT_TRUE(a->IsInState(0, "Intro"));
    EXPECT_NEAR(a->GetNormalizedTime(0), 0.5f / 0.9f, 1e-5f);
    a->GetGameObject().SetActive(false);
    a->SetEnabled(true);
    engine.StepFrames(10);
    EXPECT_NEAR(a->GetNormalizedTime(0), 0.5f / 0.9f, 1e-5f) << "an inactive object holds it too";
    a->GetGameObject().SetActive(true);
    // One frame on from the held 0.5 s gives 0.75 s, so the 20 frames spent stopped are not caught
    // up.
    engine.StepFrames(1);
    EXPECT_NEAR(a->GetNormalizedTime(0), 0.75f / 0.9f, 1e-5f);
}

// The reset happens on disabling and not on enabling: the state reads A while the animator is
// still off. That is why Ready, set in between, survives and leads from A to Armed on the next
// frame.
TEST_F(AnimatorTiming, ADisabledAnimatorRestartsFromItsDefaultStateAndParametersByDefault) {
    Animator* a = MakeAnimator("Animations/Toggle");
    a->SetTrigger("Toggle");
    engine.StepFrames(2);
    ASSERT_TRUE(a->IsInState(0, "B"));
    a->SetEnabled(false);
    EXPECT_TRUE(a->IsInState(0, "A"));
    a->SetBool("Ready", true);  // kept: set while disabled
    a->SetEnabled(true);
    engine.StepFrames(1);
    EXPECT_TRUE(a->IsInState(0, "Armed"));
}

// With the time scale at 0, two frames give the unscaled animator 0.5 s and the normal one
// nothing. At 0.5 the normal one gets 2 * 0.25 * 0.5 = 0.25 s.
TEST_F(AnimatorTiming, AnUnscaledAnimatorAdvancesWhileTheTimeScaleIsZeroAndANormalOneDoesNot) {
    Animator* unscaled = MakeAnimator("Animations/ExitTime", "Fader");
    unscaled->updateMode = AnimatorUpdateMode::UnscaledTime;
    Animator* normal = MakeAnimator("Animations/ExitTime", "Guard");
    Time::SetTimeScale(0);
    engine.StepFrames(2);
    EXPECT_NEAR(unscaled->GetNormalizedTime(0), 0.5f / 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(normal->GetNormalizedTime(0), 0.0f);
    Time::SetTimeScale(0.5f);
    engine.StepFrames(2);
    EXPECT_NEAR(normal->GetNormalizedTime(0), 0.25f / 0.9f, 1e-5f) << "scaled time at half speed";
}

TEST_F(AnimatorTiming, SpeedScalesTheAnimatorsTime) {
    struct Case {
        float speed;
        float expected;  // normalised time of the 2 s looping Main after two frames from its start
    };
    // Two frames are 0.5 s, a quarter of Main at speed 1 and half of it at speed 2. A negative
    // speed does not run the state backwards from its start: the time stays at 0.
    for (Case k : {Case{1, 0.25f}, Case{2, 0.5f}, Case{0, 0}, Case{-1, 0}}) {
        Animator* a = MakeAnimator("Animations/ExitTime");
        a->Play("Main");
        a->speed = k.speed;
        engine.StepFrames(2);
        EXPECT_NEAR(a->GetNormalizedTime(0), k.expected, 1e-5f) << "speed " << k.speed;
        Destroy(&a->GetGameObject());
    }
}

// The count changes at once on enabling, disabling and destroying, without a frame in between. It
// covers all animators, so an expected count of 1 relies on none being left from before.
TEST_F(AnimatorStates, AnimatorsRegisterOnlyWhileEnabledAndActive) {
    Animator* a = MakeAnimator("Animations/Walk");
    EXPECT_EQ(AnimationSystem::AnimatorCount(), 1);
    a->SetEnabled(false);
    EXPECT_EQ(AnimationSystem::AnimatorCount(), 0);
    a->SetEnabled(true);
    Destroy(&a->GetGameObject());
    EXPECT_EQ(AnimationSystem::AnimatorCount(), 0);
}

// Calls on an animator without a controller do nothing and reads give neutral values: false, no
// layers and an empty state name. The log line tells this apart from an animator that is merely
// idle.
TEST_F(AnimatorStates, WithoutAControllerTheAnimatorIsInertAndSaysWhy) {
    auto* a = GameObject::Create("bare")->AddComponent<Animator>();
    engine.StepFrames(2);
    a->SetTrigger("Go");
    EXPECT_FALSE(a->GetBool("Go"));
    EXPECT_EQ(a->LayerCount(), 0);
    EXPECT_EQ(a->GetCurrentStateName(0), "");
    EXPECT_TRUE(engine.LogContains("no controller"));
}
