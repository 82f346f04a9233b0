// A guard that keeps the player in view for its bust delay busts them; the countdowns keep
// running across sightings, and whichever ends while the player is seen busts.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/Animation/Animator.h"
#include "engine/Time/Time.h"
#include "tests/guards/GuardTestSupport.h"

using Engine::Vector3;

namespace GuardTest {
namespace {

// A guard at the origin facing +z, and a target 4 m ahead at the height of the cone.
class GuardBustTest : public GuardFixture {
protected:
    static constexpr Vector3 InView{0, RigHeight, 4};
    static constexpr Vector3 OutOfView{0, RigHeight, -20};

    AIHandle* guard = nullptr;
    Engine::GameObject* target = nullptr;

    void SetUp() override {
        GuardFixture::SetUp();
        guard = SpawnGuard({0, 0, 0});
        ASSERT_NE(guard, nullptr);
        target = MakeTarget(InView);
    }
    void MoveTarget(Vector3 to) { target->GetTransform().SetPosition(to); }
    // Steps until the guard is alerted; returns the game time its first countdown started.
    double FirstSighting() {
        EXPECT_TRUE(engine.StepUntil([&] { return events.Count("alerted") > 0; }, 1.0));
        return events.FirstTime("alerted");
    }
    bool Shown(size_t mood) const { return guard->MoodEmojies[mood]->ActiveSelf(); }
};

TEST_F(GuardBustTest, APlayerKeptInViewForTheBustDelayIsBustedOnceAndTheRunLost) {
    const double start = FirstSighting();
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(AnimatorBool(*guard, "Alert"));
    EXPECT_FALSE(guard->Guns[0]->ActiveSelf());
    EXPECT_EQ(guard->GetComponent<Engine::Animator>()->GetLayerWeight(AIHandle::AlertLayer), 1.0f);

    StepUntilTime(start + 2.0 - 2 * Step);
    EXPECT_EQ(gc->Losses(), 0) << "not before the delay";
    StepUntilTime(start + 2.0 + 2 * Step);
    ASSERT_EQ(gc->Losses(), 1);
    EXPECT_NEAR(gc->FirstLossTime(), start + 2.0, Step + 1e-6);
    EXPECT_EQ(events.Count("busting"), 1);
    EXPECT_TRUE(AnimatorBool(*guard, "Bust"));
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(guard->Guns[0]->ActiveSelf());
    EXPECT_TRUE(guard->Guns[1]->ActiveSelf());
    EXPECT_EQ(guard->GetComponent<Engine::Animator>()->GetLayerWeight(AIHandle::AlertLayer), 0.0f);

    // Later countdowns of the same sighting, and a new sighting, bust no more.
    MoveTarget(OutOfView);
    engine.StepSeconds(0.5);
    MoveTarget(InView);
    engine.StepSeconds(5);
    EXPECT_EQ(gc->Losses(), 1);
    EXPECT_EQ(events.Count("busting"), 1);
    EXPECT_FALSE(guard->Guns[0]->ActiveSelf()) << "the patrol gun stays away once the bust gun is out";
}

TEST_F(GuardBustTest, AfterARevivedRunTheGuardThatBustedPatrolsAgainAndCanBustOnceMore) {
    const double start = FirstSighting();
    StepUntilTime(start + 2.0 + 2 * Step);
    ASSERT_EQ(gc->Losses(), 1);
    MoveTarget(OutOfView);
    engine.StepSeconds(0.5);

    GameManager::Instance().OnRunContinued.Raise();
    EXPECT_EQ(events.Count("patrolling"), 1);
    EXPECT_FALSE(guard->IsBusting());
    EXPECT_FALSE(AnimatorBool(*guard, "Bust"));
    EXPECT_TRUE(guard->Guns[0]->ActiveSelf());
    EXPECT_FALSE(guard->Guns[1]->ActiveSelf());
    EXPECT_TRUE(Shown(0));

    MoveTarget(InView);
    ASSERT_TRUE(engine.StepUntil([&] { return events.Count("alerted") > 1; }, 1.0));
    StepUntilTime(Engine::Time::TimeSinceStart() + 2.0 + 2 * Step);
    EXPECT_EQ(gc->Losses(), 2) << "seen again for the bust delay, the player is busted again";
}

struct CountdownCase {
    const char* name;
    double leaveAt;   // seconds after the first countdown started
    double returnAt;  // likewise; < 0: never comes back
    int bustingSighting;  // 0: no bust; n: busted 2 s after the n-th sighting's countdown began
};

// Cases print by name (their padding bytes are not values).
void PrintTo(const CountdownCase& c, std::ostream* os) { *os << c.name; }

class GuardCountdownTest : public GuardBustTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(GuardCountdownTest, TheCountdownThatEndsWhileThePlayerIsSeenBusts) {
    const CountdownCase& c = GetParam();
    const double start = FirstSighting();
    StepUntilTime(start + c.leaveAt);
    MoveTarget(OutOfView);
    if (c.returnAt >= 0) {
        StepUntilTime(start + c.returnAt);
        MoveTarget(InView);
    }
    StepUntilTime(start + 6.0);

    if (c.bustingSighting == 0) {
        EXPECT_EQ(gc->Losses(), 0);
        EXPECT_EQ(events.Count("busting"), 0);
        EXPECT_FALSE(AnimatorBool(*guard, "Bust"));
        EXPECT_TRUE(guard->BustPlayer);
        return;
    }
    ASSERT_EQ(gc->Losses(), 1);
    std::vector<double> sightings;
    for (const GuardEvent& e : events.All())
        if (e.state == "alerted") sightings.push_back(e.time);
    ASSERT_GE(sightings.size(), static_cast<size_t>(c.bustingSighting));
    EXPECT_NEAR(gc->FirstLossTime(), sightings[static_cast<size_t>(c.bustingSighting - 1)] + 2.0, Step + 1e-6);
    EXPECT_EQ(events.Count("busting"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sightings, GuardCountdownTest,
    ::testing::Values(CountdownCase{"LeavesAtOneAndAHalfAndStaysOut", 1.5, -1, 0},
                      CountdownCase{"LeavesAtOneAndAHalfAndIsSeenAgainAtOnePointNine", 1.5, 1.9, 1},
                      CountdownCase{"LeavesEarlyAndComesBackBeforeTheFirstCountdownEnds", 0.5, 1.0, 1},
                      CountdownCase{"ComesBackAfterTheFirstCountdownEndedEmpty", 1.5, 2.3, 2}),
    [](const ::testing::TestParamInfo<CountdownCase>& info) { return std::string(info.param.name); });

TEST_F(GuardBustTest, PausingTheGameHoldsTheBustCountdown) {
    const double start = FirstSighting();
    StepUntilTime(start + 1.0);
    Engine::Time::SetTimeScale(0);
    engine.StepSeconds(5);
    EXPECT_EQ(gc->Losses(), 0);
    Engine::Time::SetTimeScale(1);
    StepUntilTime(start + 2.0 + 2 * Step);
    EXPECT_EQ(gc->Losses(), 1);
}

TEST_F(GuardBustTest, ALostTargetLeavesTheGuardIdleUntilItsLookAroundEndsThenCalm) {
    FirstSighting();
    MoveTarget(OutOfView);
    ASSERT_TRUE(engine.StepUntil([&] { return !guard->TargetAcquired; }, 0.5));
    engine.StepFrames(2);
    EXPECT_FALSE(AnimatorBool(*guard, "Alert"));
    EXPECT_TRUE(guard->Guns[0]->ActiveSelf());
    EXPECT_FALSE(guard->Target);
    EXPECT_TRUE(Shown(1)) << "the alert icon stays until the look-around ends";

    // The look-around of the shipped animator ends with SetAlertModeOnn: calm again.
    ASSERT_TRUE(engine.StepUntil([&] { return Shown(0); }, 5.0));
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(guard->MoodIndex, AIHandle::CalmMood);
    EXPECT_EQ(gc->Losses(), 0);
}

TEST_F(GuardBustTest, TheLookAroundEndingWhileThePlayerIsSeenAgainChangesNothing) {
    FirstSighting();
    guard->SetAlertModeOnn();
    EXPECT_FALSE(guard->SetAlertMode);
    EXPECT_EQ(guard->MoodIndex, AIHandle::AlertMood);
    EXPECT_TRUE(Shown(1));
}

TEST_F(GuardBustTest, TheDetectionMeterFillsOverTheBustDelayEmptiesWhenSightIsBrokenAndTellsTheTruthAfter) {
    EXPECT_EQ(guard->DetectionFill(), 0.0f) << "empty before a sighting";
    const double start = FirstSighting();
    const float delay = guard->WaitBeforeBust;
    for (double at : {0.5, 1.0, 1.5}) {
        StepUntilTime(start + at);
        EXPECT_NEAR(guard->DetectionFill(), (Now() - start) / delay, 1e-3) << "at " << at << " s";
    }
    MoveTarget(OutOfView);  // just before a scan, as the guard would otherwise turn after it
    StepUntilTime(start + 1.7);  // the next scan has lost the player
    EXPECT_FALSE(guard->SeesPlayer());
    EXPECT_EQ(guard->DetectionFill(), 0.0f) << "broken sight empties the meter";
    MoveTarget(InView);
    ASSERT_TRUE(engine.StepUntil([&] { return guard->SeesPlayer(); }, 0.5));
    // Seen again before the first countdown has ended: that countdown busts at the 2 s mark, so
    // the meter shows its share, not a new start.
    EXPECT_NEAR(guard->DetectionFill(), (Now() - start) / delay, 1e-3);
    EXPECT_GT(guard->DetectionFill(), 0.8f);
    StepUntilTime(start + delay + 2 * Step);
    EXPECT_EQ(gc->Losses(), 1);
    EXPECT_EQ(guard->DetectionFill(), 1.0f) << "full once busting";
}

}  // namespace
}  // namespace GuardTest
