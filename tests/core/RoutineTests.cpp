/*
 * Checks when coroutines and delayed calls resume, in what order, and what stops them. Each test
 * starts routines on a Host component, steps the engine by a fixed number of 0.02 s frames and
 * looks at what the routines wrote: a finishing time, a log or a counter. Since the frame length
 * is fixed, each delay translates into an exact frame count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Routines/RoutineScheduler.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Time/Time.h"

using namespace Engine;

namespace {

class Host : public Component {
public:
    std::vector<std::string>* log = nullptr;
    // Negative means not finished yet; tests that start a second wait must set it back first.
    double finishedAt = -1;

    Routine WaitScaled(double s) {
        co_await WaitForSeconds(s);
        finishedAt = Time::TimeSinceStart();
    }
    Routine WaitReal(double s) {
        co_await WaitForSecondsRealtime(s);
        finishedAt = Time::RealtimeSinceStartup();
    }
    // The tag is taken by value so that the coroutine keeps its own copy. A reference to the
    // caller's temporary string would dangle after the first suspension.
    Routine Tagged(std::string tag, double s) {
        co_await WaitForSeconds(s);
        log->push_back(tag);
    }
    // Counts before it waits, so starting the routine already adds one. It never ends by itself
    // and must be stopped from outside.
    Routine Forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFrame();
        }
    }
};

struct RoutineTest : ::testing::Test {
    TestEngine engine{0.02f};
    Host* host = nullptr;
    void SetUp() override { host = GameObject::Create("host")->AddComponent<Host>(); }
};

}  // namespace

// At scale 0.01 a frame adds 0.0002 s of scaled time, so 25 frames cover a wait of 0.005 s but not
// one of 0.5 s.
TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScale) {
    struct Case { float scale; double wait; int frames; bool done; };
    // 0.5 s of scaled time: 25 frames at scale 1, 2500 at 0.01, never at 0.
    for (Case k : {Case{1.0f, 0.5, 25, true}, Case{0.01f, 0.005, 25, true}, Case{0.01f, 0.5, 25, false},
                   Case{0.0f, 0.5, 200, false}}) {
        Time::SetTimeScale(k.scale);
        host->finishedAt = -1;
        double start = Time::TimeSinceStart();
        host->StartRoutine(host->WaitScaled(k.wait));
        engine.StepFrames(k.frames);
        EXPECT_EQ(host->finishedAt >= 0, k.done) << "scale " << k.scale << " wait " << k.wait;
        if (k.done) {
            // Allows a little over one scaled frame, because a wait can end only on a frame
            // boundary.
            EXPECT_NEAR(host->finishedAt - start, k.wait, 0.021 * k.scale);
        }
        // Ends the waits that are still pending; one left over could set finishedAt during a later
        // case.
        host->StopAllRoutines();
    }
}

TEST_F(RoutineTest, RealTimeWaitsIgnoreTheTimeScale) {
    Time::SetTimeScale(0);
    double start = Time::RealtimeSinceStartup();
    host->StartRoutine(host->WaitReal(1.0));
    // 49 frames make 0.98 s, just short of the wait; the next one reaches 1.0 s.
    engine.StepFrames(49);
    EXPECT_LT(host->finishedAt, 0);
    engine.StepFrames(1);
    EXPECT_NEAR(host->finishedAt - start, 1.0, 1e-4);
}

TEST_F(RoutineTest, ZeroAndNegativeWaitsEndOnTheNextFrame) {
    for (double w : {0.0, -1.0}) {
        host->finishedAt = -1;
        host->StartRoutine(host->WaitScaled(w));
        EXPECT_LT(host->finishedAt, 0) << "never finishes in the frame it started";
        engine.StepFrames(1);
        EXPECT_GE(host->finishedAt, 0);
    }
}

// All three are due at 0.1 s, the fifth frame: the first waits from 0, the others from 0.04 s for
// 0.06 s. Ordering by wait length would put the short ones first.
TEST_F(RoutineTest, RoutinesDueInTheSameFrameResumeInTheOrderTheyBeganWaiting) {
    std::vector<std::string> log;
    host->log = &log;
    host->StartRoutine(host->Tagged("long-first", 0.1));
    engine.StepFrames(2);  // 0.04 s later a shorter wait starts that ends in the same frame
    host->StartRoutine(host->Tagged("short-second", 0.06));
    host->StartRoutine(host->Tagged("short-third", 0.06));
    engine.StepFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"long-first", "short-second", "short-third"}));
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutinesButDisablingTheComponentDoesNot) {
    int count = 0;
    host->StartRoutine(host->Forever(&count));
    engine.StepFrames(3);
    // One count from starting the routine and one from each of the three frames.
    EXPECT_EQ(count, 4);
    host->SetEnabled(false);
    engine.StepFrames(2);
    EXPECT_EQ(count, 6) << "a disabled component's routines keep running";
    host->GetGameObject().SetActive(false);
    engine.StepFrames(2);
    EXPECT_EQ(count, 6);
    host->GetGameObject().SetActive(true);
    engine.StepFrames(2);
    EXPECT_EQ(count, 6) << "reactivation does not bring a stopped routine back";
    // The routine is gone from the scheduler, not merely paused.
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, DestroyingTheObjectStopsItsRoutinesAndAnInactiveObjectRefusesNewOnes) {
    int count = 0;
    RoutineHandle h = host->StartRoutine(host->Forever(&count));
    EXPECT_TRUE(h.IsRunning());
    Destroy(&host->GetGameObject());
    EXPECT_FALSE(h.IsRunning());
    engine.StepFrames(2);
    // Only the count made when the routine started; no frame resumed it after the destroy.
    EXPECT_EQ(count, 1);

    auto* other = GameObject::Create("other")->AddComponent<Host>();
    other->GetGameObject().SetActive(false);
    EXPECT_FALSE(other->StartRoutine(other->Forever(&count)));
    EXPECT_TRUE(engine.LogContains("routine not started"));
}

TEST_F(RoutineTest, DelayedCallsFireOnceAfterTheirDelayAndStopWithTheComponent) {
    int calls = 0;
    host->Invoke([&] { ++calls; }, 0.1f);
    engine.StepFrames(4);
    EXPECT_EQ(calls, 0);
    // 0.1 s is five frames of 0.02 s, so the call is due on this one and not on the four before.
    engine.StepFrames(1);
    EXPECT_EQ(calls, 1);
    engine.StepFrames(10);
    EXPECT_EQ(calls, 1);
    host->Invoke([&] { ++calls; }, 0.1f);
    EXPECT_TRUE(host->IsInvoking());
    // Destroys only the component; its object stays, and the pending call must still be dropped.
    Destroy(host);
    engine.StepFrames(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, CancellingStopsEveryDelayedCallOfThatComponentOnly) {
    int mine = 0, theirs = 0;
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    // The third argument makes the call repeat at that interval. The one below adds 100, so if it
    // fired after the cancel the total would show which call slipped through.
    host->Invoke([&] { ++mine; }, 0.1f, 0.1f);
    host->Invoke([&] { mine += 100; }, 0.3f);
    other->Invoke([&] { ++theirs; }, 0.1f, 0.1f);
    engine.StepFrames(5);
    ASSERT_EQ(mine, 1);
    host->CancelInvoke();
    EXPECT_FALSE(host->IsInvoking());
    EXPECT_TRUE(other->IsInvoking());
    engine.StepFrames(20);
    EXPECT_EQ(mine, 1) << "neither the repeating nor the pending call fires";
    // The other host has had 25 frames, or 0.5 s, by now. At least four calls are asked for rather
    // than five, which leaves room for rounding at the last one.
    EXPECT_GE(theirs, 4);
    host->Invoke([&] { ++mine; }, 0.1f);
    // Six frames for a five-frame delay, leaving one to spare.
    engine.StepFrames(6);
    EXPECT_EQ(mine, 2) << "a call scheduled after the cancel runs";
}

TEST_F(RoutineTest, AnAwaitedOperationResumesTheFrameAfterItIsDone) {
    struct Flag : AsyncOperation {
        bool done = false;
        bool IsDone() const override { return done; }
    };
    // Shared between the test and the waiting routine, so the test can set the flag while the
    // routine holds its own reference.
    auto op = std::make_shared<Flag>();
    bool resumed = false;
    struct Waiter : Component {
        Routine Run(std::shared_ptr<Flag> op, bool* resumed) {
            co_await op;
            *resumed = true;
        }
    };
    auto* w = host->GetGameObject().AddComponent<Waiter>();
    w->StartRoutine(w->Run(op, &resumed));
    engine.StepFrames(5);
    EXPECT_FALSE(resumed);
    op->done = true;
    // Setting the flag resumes nothing by itself; the routine goes on when the next frame finds
    // the operation done.
    engine.StepFrames(1);
    EXPECT_TRUE(resumed);
}
