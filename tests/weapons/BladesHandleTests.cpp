/*
 * Checks a trap that switches its saws between lowered and raised on a timer, by stepping frames
 * of fixed length and reading the animator's Down bool, the KillEnabled flag and the count of
 * pending changes. While the trap runs, each frame queues another delayed change, so a phase
 * leaves behind a run of waits that shape the phases after it. KillEnabled changes first and Down
 * follows a frame later, which is why timing checks leave a margin. The hand-built trap covers the
 * schedule, while the one loaded from the template also shows the saws moving and their trigger
 * staying put.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Animation/Animator.h"
#include "engine/Content/Template.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Time/Time.h"
#include "game/BladesHandle.h"
#include "engine/Testing/AllocationCounter.h"
#include "tests/weapons/WeaponsTestSupport.h"

using Engine::GameObject;

namespace {

// Time advances in whole frames of this length, so a check close to a phase change needs a margin
// of at least one frame.
constexpr float Frame = 1.0f / 60.0f;

// Down is the sole parameter and the idle state has no transitions, so the bool can be read as the
// trap's plain output.
std::shared_ptr<Engine::AnimatorController> DownController() {
    return WeaponsTest::ParseController(R"({
        "parameters": [{"name": "Down", "type": "bool"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle", "length": 1, "loop": true}]}]
    })",
                                        "blades controller");
}

class BladesHandleTest : public ::testing::Test {
protected:
    Engine::TestEngine engine{Frame};
    GameObject* trap = nullptr;
    Engine::Animator* animator = nullptr;
    BladesHandle* blades = nullptr;

    // Sets the speed before a frame is stepped, so the first wait already uses it. Tests step the
    // first frame themselves.
    void Build(float speed) {
        trap = GameObject::Create("Blades");
        trap->SetTag("Blades");
        animator = trap->AddComponent<Engine::Animator>();
        animator->SetController(DownController());
        blades = trap->AddComponent<BladesHandle>();
        blades->BladesSpeed = speed;
    }
    bool Down() const { return animator->GetBool("Down"); }
    // Lengths in seconds of the successive phases of "Down" (starting with the first frame's),
    // sampled after every frame for `seconds`; the last, unfinished phase is left out.
    std::vector<double> Phases(double seconds) {
        std::vector<double> lengths;
        // The clock starts after the first frame, once the trap has written Down; starting sooner
        // would time the animator's default value as a phase.
        engine.StepFrames(1);
        bool phase = Down();
        double start = Engine::Time::TimeSinceStart();
        for (int i = engine.FramesFor(seconds); i > 0; --i) {
            engine.StepFrames(1);
            if (Down() == phase) continue;
            const double now = Engine::Time::TimeSinceStart();
            lengths.push_back(now - start);
            start = now;
            phase = Down();
        }
        return lengths;
    }
};

// phases lists just the lengths to compare, and further ones are ignored. The watch must outlast
// their sum because an unfinished phase is not reported: at speed 1.5 they sum to about 1.53 s and
// are watched for 1.6 s.
struct ScheduleCase {
    const char* name;
    float speed;
    double seconds;               // how long to watch
    std::vector<double> phases;   // expected lengths, from the lowered phase on
    friend void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }
};

class BladesScheduleTest : public BladesHandleTest, public ::testing::WithParamInterface<ScheduleCase> {};

// Each phase shows one frame late (a change made in the routine phase is read by the next
// frame's update), so the lengths are compared within a frame and a half.
TEST_P(BladesScheduleTest, TheSawsAreLoweredThenRaisedAndThenFollowThePendingWaits) {
    const ScheduleCase& c = GetParam();
    Build(c.speed);
    std::vector<double> lengths = Phases(c.seconds);
    // Stops the test before the loop can index past the phases that were measured.
    ASSERT_GE(lengths.size(), c.phases.size());
    for (size_t i = 0; i < c.phases.size(); ++i)
        EXPECT_NEAR(lengths[i], c.phases[i], Frame * 1.5) << "phase " << i << (i % 2 ? " (raised)" : " (lowered)");
}

// The lowered wait is the speed minus 2, the raised wait the speed itself. At speed 3 the raised
// phase from 1 to 4 s queues lowerings due from 4 to 7 s, and the lowered phase from 4 to 5 s
// queues raises due from 5 to 6 s. Once those raises run out at 6 s the leftover lowerings take
// over, so that raised phase lasts 1 s and not 3.
INSTANTIATE_TEST_SUITE_P(
    Speeds, BladesScheduleTest,
    ::testing::Values(
        // The shipped speed: lowered 1 s, raised 3 s; then the raised phase's waits (3 s) and the
        // lowered phase's (1 s) fall due in turn and the saws alternate every second.
        ScheduleCase{"Default3", 3, 13, {1, 3, 1, 1, 1, 1, 1, 1}},
        ScheduleCase{"Slower4", 4, 20, {2, 4, 2, 4, 2, 4}},
        ScheduleCase{"Slower5", 5, 24, {3, 5, 3, 5}},
        // Below 2 the lowered phase's wait is negative: it ends in the next frame.
        ScheduleCase{"Below2EndsTheLoweredPhaseNextFrame", 1.5f, 1.6, {2 * Frame, 1.5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BladesHandleTest, WithTheDefaultSpeedDownIsTrueForTheFirstSecondAndFalseUntilTheFourth) {
    Build(3);
    EXPECT_EQ(blades->BladesSpeed, 3.0f);
    engine.StepFrames(1);
    const double start = Engine::Time::TimeSinceStart();
    // t counts from the first frame, not from the last call, so times must be given in ascending
    // order. The pairs 0.98/1.05 and 3.98/4.05 bracket the changes at 1 and 4 s by more than a
    // frame on either side.
    auto at = [&](double t) {
        engine.StepFrames(engine.FramesFor(start + t - Engine::Time::TimeSinceStart()));
        return Down();
    };
    EXPECT_TRUE(at(0.5));
    EXPECT_TRUE(at(0.98));
    EXPECT_FALSE(at(1.05));
    EXPECT_FALSE(at(2.5));
    EXPECT_FALSE(at(3.98));
    EXPECT_TRUE(at(4.05));
}

// Speed 1.5 gives a lowered wait of -0.5 s. Frame 1 sets Down and queues the change, frame 2
// applies it to KillEnabled after Down was written, and frame 3 shows it in Down. That is the
// two-frame phase in the schedule table.
TEST_F(BladesHandleTest, ANegativeWaitFallsDueInTheNextFrameNotTheOneThatScheduledIt) {
    Build(1.5f);
    engine.StepFrames(1);
    EXPECT_TRUE(Down());
    EXPECT_FALSE(blades->KillEnabled) << "the first frame's change waits for the next frame";
    engine.StepFrames(1);
    EXPECT_TRUE(Down());
    EXPECT_TRUE(blades->KillEnabled);
    engine.StepFrames(1);
    EXPECT_FALSE(Down());
}

TEST_F(BladesHandleTest, DownAlwaysShowsTheOppositeOfThePhaseFlagAsTheFrameFoundIt) {
    Build(3);
    for (int i = 0; i < engine.FramesFor(10); ++i) {
        // Read before the step, because the same frame may flip KillEnabled after Down has been
        // written.
        const bool flagBefore = blades->KillEnabled;
        engine.StepFrames(1);
        ASSERT_EQ(Down(), !flagBefore) << "frame " << i;
    }
}

TEST_F(BladesHandleTest, ThePendingWaitsGrowToOnePerFrameOfTheLongerPhaseAndNoFurther) {
    Build(3);
    size_t most = 0;
    for (int i = 0; i < engine.FramesFor(12); ++i) {
        engine.StepFrames(1);
        most = std::max(most, blades->PendingChanges());
    }
    // At speed 3 the raised phase lasts 180 frames and queues a change in each. Frame is a float
    // slightly above 1/60, so 3.0 / Frame comes out just under 180 and a plain cast would give
    // 179; lround avoids that.
    const size_t perLongerPhase = static_cast<size_t>(std::lround(3.0 / Frame));
    EXPECT_GE(most, perLongerPhase - 2) << "every frame of the raised phase leaves a wait behind";
    EXPECT_LE(most, perLongerPhase + 2);
}

TEST_F(BladesHandleTest, DeactivatingTheTrapDropsItsPendingWaits) {
    Build(3);
    // Two seconds in, the trap is in its raised phase and the waits queued since 1 s are still
    // open.
    engine.StepSeconds(2.0);
    ASSERT_TRUE(blades->KillEnabled);
    ASSERT_GT(blades->PendingChanges(), 0u);
    trap->SetActive(false);
    engine.StepSeconds(0.5);
    trap->SetActive(true);
    EXPECT_EQ(blades->PendingChanges(), 0u);
    EXPECT_TRUE(blades->KillEnabled) << "the phase flag keeps its value";

    // The raised phase's changes from before are gone: it now lasts a whole BladesSpeed again,
    // past the 4 s at which it would otherwise have ended.
    engine.StepSeconds(2.9);
    // 2.9 s after reactivation is 5.4 s from the start, so a surviving wait would have lowered the
    // saws well before this.
    EXPECT_FALSE(Down());
    engine.StepSeconds(0.2);
    EXPECT_TRUE(Down());
}

TEST_F(BladesHandleTest, DisablingOnlyTheComponentStillAppliesTheChangesAlreadyScheduled) {
    Build(3);
    // These 30 frames queue raises due from about 1 to 1.5 s. At 1.2 s some have been applied and
    // some remain, which explains both the smaller count and the non-zero one after re-enabling.
    engine.StepSeconds(0.5);
    blades->SetEnabled(false);
    const size_t pending = blades->PendingChanges();
    engine.StepSeconds(0.7);
    EXPECT_TRUE(blades->KillEnabled) << "the waits of the first half second have fallen due";
    EXPECT_LT(blades->PendingChanges(), pending);
    EXPECT_TRUE(Down()) << "nothing sets the animator while the component is off";
    blades->SetEnabled(true);
    EXPECT_GT(blades->PendingChanges(), 0u) << "re-enabling keeps the rest";
    engine.StepFrames(1);
    EXPECT_FALSE(Down());
}

// Waits run on scaled time: 0.5 s before the pause and 0.45 s after it make 0.95 s, still lowered,
// and a further 0.1 s passes the change at 1 s. The 5 s at scale 0 count for nothing.
TEST_F(BladesHandleTest, APausedGameHoldsTheSchedule) {
    Build(3);
    engine.StepSeconds(0.5);
    Engine::Time::SetTimeScale(0);
    engine.StepSeconds(5);
    EXPECT_TRUE(Down());
    EXPECT_FALSE(blades->KillEnabled);
    Engine::Time::SetTimeScale(1);
    engine.StepSeconds(0.45);
    EXPECT_TRUE(Down());
    engine.StepSeconds(0.1);
    EXPECT_FALSE(Down());
}

TEST_F(BladesHandleTest, WithoutAnAnimatorThePhasesStillRunAndTheMissingAnimatorIsLoggedOnce) {
    trap = GameObject::Create("Bare blades");
    blades = trap->AddComponent<BladesHandle>();
    // About 72 frames run without an animator, so a single log line shows that the message is not
    // repeated per frame.
    engine.StepSeconds(1.2);
    EXPECT_TRUE(blades->KillEnabled);
    EXPECT_EQ(engine.CountLogs("no animator"), 1);
}

TEST_F(BladesHandleTest, TheTrapTakesTheAnimatorOfItsOwnObjectOnTheFirstFrame) {
    Build(3);
    GameObject* other = GameObject::Create("Other");
    auto* elsewhere = other->AddComponent<Engine::Animator>();
    elsewhere->SetController(DownController());
    // Points the trap at another object's animator beforehand, so the test would fail if an
    // assigned animator were kept.
    blades->BladesAnim = elsewhere;
    engine.StepFrames(1);
    EXPECT_EQ(blades->BladesAnim.Get(), animator);
    EXPECT_TRUE(Down());
    EXPECT_FALSE(elsewhere->GetBool("Down"));
}

class ShippedBladesTest : public ::testing::Test {
protected:
    Engine::TestEngine engine{Frame};
    GameObject* trap = nullptr;

    void SetUp() override {
        // The root has to be set before Load, whose path is relative to it.
        Engine::Resources::SetRoot(HS_DEFAULT_RESOURCES_DIR);
        auto t = Engine::Resources::Load<Engine::Template>("Templates/Level/Blades");
        ASSERT_TRUE(t);
        trap = Engine::Instantiate(*t);
        ASSERT_NE(trap, nullptr);
    }
    // NAN makes a missing Saws child fail the height checks, since comparisons with it are false;
    // returning 0 would pass as raised.
    float SawsHeight() const {
        Engine::Transform* saws = trap->GetTransform().Find("Saws");
        return saws ? saws->LocalPosition().y : NAN;
    }
};

TEST_F(ShippedBladesTest, TheSawsSinkForTheLoweredPhaseAndRiseForTheRaisedOneWhileTheTriggerStays) {
    auto* blades = trap->GetComponent<BladesHandle>();
    auto* trigger = trap->GetComponent<Engine::BoxCollider>();
    ASSERT_TRUE(blades && trigger);
    EXPECT_EQ(blades->BladesSpeed, 3.0f);
    ASSERT_TRUE(trap->CompareTag("Blades"));
    const Engine::Vector3 centre = trigger->center;

    // 0.6 s falls in the first lowered phase (0 to 1 s), and the later stops at 1.8 s and 4.4 s
    // fall in the raised phase (1 to 4 s) and the next lowered one (4 to 5 s). Each comes some
    // time after a change, so the saws have had time to move.
    engine.StepSeconds(0.6);
    EXPECT_EQ(blades->BladesAnim.Get(), trap->GetComponent<Engine::Animator>());
    EXPECT_LT(SawsHeight(), -1.0f) << "sunk below the floor";
    EXPECT_TRUE(trigger->Enabled() && trigger->isTrigger);

    engine.StepSeconds(1.2);  // 1.8 s: raised
    EXPECT_NEAR(SawsHeight(), 0.0f, 0.05f);
    EXPECT_TRUE(trigger->Enabled() && trigger->isTrigger);
    EXPECT_EQ(trigger->center, centre) << "the blades cut in every phase";

    engine.StepSeconds(2.6);  // 4.4 s: lowered again
    EXPECT_LT(SawsHeight(), -1.0f);
}

TEST_F(ShippedBladesTest, ARunningTrapAllocatesNothingPerFrameOnceWarm) {
    engine.StepSeconds(5);  // the queue has reached its largest size
    // Created after the warm-up so that the queue's growth during the first long raised phase is
    // not counted. The 2 s that follow cover a raised and a lowered second.
    Engine::AllocationCounter counter;
    engine.StepSeconds(2);
    EXPECT_EQ(counter.Count(), 0u);
}

}  // namespace
