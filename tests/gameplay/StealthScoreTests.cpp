// The run's score comes from the stealth game's own events, through GameManager::UpdateScore, and
// the level bar follows the route.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Portico/GameManager.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "game/PathPoinstHandle.h"
#include "game/StealthScore.h"
#include "tests/gameplay/StealthRunSupport.h"

namespace StealthRun {
namespace {

// Drives StealthScore directly with the level's own route points, so a test can pass a point
// without walking the player there.
class StealthScoreTest : public StealthRunTest {
public:
    // Kept in the order the search under the spawner returns them. The tests use indexes 0 and 1,
    // which is why SetUp insists on at least two.
    std::vector<Engine::GameObject*> points;

    void SetUp() override {
        // Must run first: it loads the play scene and sets run, which the search for gates goes
        // through.
        StealthRunTest::SetUp();
        std::vector<PathPoinstHandle*> gates;
        run->SpawnerInst->GetComponentsInChildren(gates, true);
        ASSERT_GE(gates.size(), 2u) << "the level has a route";
        for (auto* g : gates) points.push_back(&g->GetGameObject());
    }
    int Score() const { return GameManager::Instance().Score; }
    // Hides the inherited Shown(object) inside this class: here it is the HUD's score text, not
    // whether an object is visible.
    std::string Shown() const { return run->ScoreText->GetText(); }
};

// One row of the table: play raises the events, points is the run's whole score afterwards, and
// reasons lists the score events expected in the trace, in order.
struct ScoreCase {
    const char* name;
    std::function<void(StealthScoreTest&)> play;
    int points;
    std::vector<std::string> reasons;
};

class StealthScoreEvents : public StealthScoreTest, public ::testing::WithParamInterface<ScoreCase> {};

// The full list of reasons is compared, so an extra, missing or reordered score event fails even
// when the total happens to be right.
TEST_P(StealthScoreEvents, EachStealthEventScoresThroughTheGameManagerAndTheHudShowsIt) {
    const ScoreCase& c = GetParam();
    ASSERT_EQ(Score(), 0) << "every run starts at 0";
    c.play(*this);
    EXPECT_EQ(Score(), c.points);
    EXPECT_EQ(Shown(), std::to_string(c.points));
    std::vector<std::string> reasons;
    for (const auto& e : Events("score")) reasons.push_back(e["reason"]);
    EXPECT_EQ(reasons, c.reasons);
}

INSTANTIATE_TEST_SUITE_P(
    Events, StealthScoreEvents,
    ::testing::Values(
        ScoreCase{"GuardTakenDown", [](StealthScoreTest&) { StealthScore::GuardTakenDown(); },
                  StealthScore::TakedownPoints, {"takedown"}},
        ScoreCase{"StretchPassedUnseen", [](StealthScoreTest& t) { StealthScore::PathPointReached(*t.points[0]); },
                  StealthScore::UnseenStretchPoints, {"unseen_stretch"}},
        ScoreCase{"StretchPassedAfterBeingSeen",
                  [](StealthScoreTest& t) {
                      StealthScore::PlayerSeen();
                      StealthScore::PathPointReached(*t.points[0]);
                  },
                  0, {}},
        ScoreCase{"ThePointAfterASeenStretchScoresAgain",
                  [](StealthScoreTest& t) {
                      // The first point pays nothing but ends the spoiled stretch, so only the
                      // second pays and the total is a single UnseenStretchPoints.
                      StealthScore::PlayerSeen();
                      StealthScore::PathPointReached(*t.points[0]);
                      StealthScore::PathPointReached(*t.points[1]);
                  },
                  StealthScore::UnseenStretchPoints, {"unseen_stretch"}},
        ScoreCase{"APointReachedTwiceScoresOnce",
                  [](StealthScoreTest& t) {
                      StealthScore::PathPointReached(*t.points[0]);
                      StealthScore::PathPointReached(*t.points[0]);
                  },
                  StealthScore::UnseenStretchPoints, {"unseen_stretch"}},
        ScoreCase{"TheGoalAfterTenSecondsPaysTheSecondsLeft",
                  [](StealthScoreTest& t) {
                      // 120 - 1.5 - 10 leaves 108.5 s, so being a few 0.02 s frames off still
                      // gives 108 whole seconds.
                      t.engine.StepSeconds(10.0);
                      const int before = GameManager::Instance().Score;
                      StealthScore::GoalReached();
                      StealthScore::GoalReached();  // once per run
                      EXPECT_GT(GameManager::Instance().Score, before);
                  },
                  // 1.5 s of fade-in and 10 s played of the 120 s budget: 108 whole seconds left.
                  108 * StealthScore::PointsPerSecondLeft, {"time_bonus"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The route is split into one share per point plus one more, so the points alone can't fill the
// bar. With four points each share is 1/5, and two points passed show 0.4.
TEST_F(StealthScoreTest, TheLevelBarFollowsTheRouteAndFillsOnlyAtTheGoal) {
    auto* bar = run->SubLevelProgress.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->FillAmount(), 0.0f) << "nothing done at the start";
    StealthScore::PathPointReached(*points[0]);
    const float one = bar->FillAmount();
    EXPECT_NEAR(one, 1.0f / static_cast<float>(points.size() + 1), 1e-4);
    StealthScore::PathPointReached(*points[1]);
    EXPECT_NEAR(bar->FillAmount(), 2 * one, 1e-4);
    EXPECT_LT(bar->FillAmount(), 1.0f);
}

TEST_F(StealthScoreTest, OutsideARunNothingScores) {
    PTK_InterfaceController::Instance()->StartMainMenu(HalvaneInteractive::Portico::Scenes::GamePlay);
    // Waits for the run to be switched off before raising events, since until then they would
    // still belong to a live run.
    ASSERT_TRUE(engine.StepUntil([&] { return !run->IsActiveAndEnabled(); }, 3.0));
    StealthScore::GuardTakenDown();
    StealthScore::GoalReached();
    EXPECT_TRUE(Events("score").empty());
}

}  // namespace
}  // namespace StealthRun
