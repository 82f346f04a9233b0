/*
 * Drives level runs to a win or a loss and checks what each outcome leaves behind: progress,
 * coins, ads, dialogs, trace events and the save file. A typical test seeds the save, adjusts the
 * settings, starts the run, reports the outcome through Gm() and steps the engine past the dialog
 * delay. Results are compared both in memory, through Save(), and on disk, through SavedFile() or
 * the raw file text. Tables of cases cover sublevels, rewards, ad periods and loss causes; single
 * tests cover timing, repeated outcomes and outcomes reported outside a run.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "Portico/RewardMultipliers.h"
#include "engine/PhysicsScene/CharacterController.h"
#include "game/FirstPersonController.h"
#include "tests/gameplay/GamePlayTestSupport.h"

namespace {

using namespace GamePlayTest;
using HalvaneInteractive::Portico::RewardMultipliers;

// A file that cannot be opened reads as an empty string, so a before and after comparison also
// holds when there is no file at either time.
std::string FileText(const std::string& path) {
    Engine::Storage::Flush();  // what is on disk once the background writer is done
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

constexpr int IntMax = std::numeric_limits<int>::max();
constexpr int IntMin = std::numeric_limits<int>::min();

struct OutcomeTest : ::testing::Test, GamePlayWorld {
    // The title the open win dialog shows: "level", "sublevel", or "none".
    std::string WinTitle() const {
        // The level title is looked at first, so it wins if both objects are active.
        if (Active(Gc().GameWinTitleObject)) return "level";
        if (Active(Gc().SubLevelWinTitleObject)) return "sublevel";
        return "none";
    }
};


// One row of the sublevel table. Each row starts at level 1 with storedSublevel sublevels already
// won, and the length of titles also sets how many runs are played.
struct SublevelCase {
    const char* name;
    bool enabled;
    int total;
    int storedSublevel;
    std::vector<std::string> titles;  // one per won run, in order
    int levelAfter;
    int sublevelAfter;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const SublevelCase& c, std::ostream* os) { *os << c.name; }

class SublevelTest : public OutcomeTest, public ::testing::WithParamInterface<SublevelCase> {};

TEST_P(SublevelTest, WinsAdvanceSublevelsAndTheLevelAsTheSettingsSay) {
    const SublevelCase& c = GetParam();
    SeedSave(1, c.storedSublevel);
    Gc().EnableSublevelSystem = c.enabled;
    Gc().TotalSubLevels = c.total;
    std::vector<std::string> titles;
    StartRun();
    for (size_t i = 0; i < c.titles.size(); ++i) {
        // StartRun began the first run, so only the later ones need a replay.
        if (i > 0) Replay();
        WinAndWait();
        // Stops here when no dialog opened, since the title read next would say nothing about the
        // win.
        ASSERT_TRUE(Gc().GameWinDialogue->ActiveSelf());
        titles.push_back(WinTitle());
    }
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(Save().Level, c.levelAfter);
    EXPECT_EQ(Save().SubLevel, c.sublevelAfter);
    EXPECT_EQ(SavedFile()["Level"], c.levelAfter);
    EXPECT_EQ(SavedFile()["SubLevel"], c.sublevelAfter);
}

// With three sublevels and 2 stored, the first win completes the level (Level 2, SubLevel 0) and
// the second leaves SubLevel at 1. A stored 3, 7 or IntMax counts as complete at the next win, and
// the surplus is dropped, not carried over. With sublevels off the total still matters: 3 keeps
// the level at 1, while 0 moves it on with every win. The lambda turns the row's name into the
// test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SublevelTest,
    ::testing::Values(
        SublevelCase{"ThreeSublevelsTakeThreeWinsPerLevel", true, 3, 0, {"sublevel", "sublevel", "level"}, 2, 0},
        SublevelCase{"ASavedSublevelIsContinued", true, 3, 2, {"level", "sublevel"}, 2, 1},
        SublevelCase{"SublevelsOffWithThreeNeverAdvanceTheLevel", false, 3, 0, {"sublevel", "sublevel"}, 1, 0},
        SublevelCase{"SublevelsOffWithZeroAdvanceEveryWin", false, 0, 0, {"level", "level"}, 3, 0},
        SublevelCase{"AStoredSublevelAtTheTotalCompletesTheLevel", true, 3, 3, {"level", "sublevel"}, 2, 1},
        SublevelCase{"AStoredSublevelPastTheTotalCompletesTheLevel", true, 3, 7, {"level"}, 2, 0},
        SublevelCase{"ZeroSublevelsAdvanceEveryWin", true, 0, 0, {"level", "level"}, 3, 0},
        SublevelCase{"AStoredSublevelAtTheTopOfTheRangeCompletesTheLevel", true, 3, IntMax, {"level"}, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutcomeTest, ALevelAndRatingPeriodAtTheEdgesOfTheRangeSaturateInsteadOfOverflowing) {
    // Sublevel 2 of 3 makes this win complete the level, which would push Level one past IntMax.
    // The reward, 10 times that level, does not fit in an int either, so both Level and Coins must
    // stop at IntMax.
    SaveData& save = SeedSave(IntMax, 2, 0);
    save.RateCounter = IntMin;  // outside the digest: one hand edit away
    Gc().EnableSublevelSystem = true;
    Gc().TotalSubLevels = 3;
    Gc().EnableRewardSystem = true;
    Gc().GameReward.BaseAmount = 10;
    Gc().GameReward.MultiplierCondition = RewardMultipliers::Level;
    StartRun();
    WinAndWait();
    EXPECT_EQ(Save().Level, IntMax);
    EXPECT_EQ(Save().SubLevel, 0);
    EXPECT_EQ(Save().Coins, IntMax);
    EXPECT_EQ(SavedFile()["Level"], IntMax);
}

TEST_F(OutcomeTest, AWinMovesTheSublevelBarAtOnce) {
    StartRun();
    // Reports the win without waiting for the dialog: the saved sublevel and the bar, one of
    // three, must already have moved when the call returns.
    Gm().GameWin();
    EXPECT_EQ(Save().SubLevel, 1);
    EXPECT_FLOAT_EQ(Gc().SubLevelProgress->FillAmount(), 1.0f / 3.0f);
}


// One row of the reward table. expectedReward is what the panel shows and expectedBalance what the
// save holds; they are separate because a balance that hits IntMax takes in less than the reward
// shown.
struct RewardCase {
    const char* name;
    bool rewards;
    RewardMultipliers multiplier;
    int base;
    int level;
    int score;
    bool win;
    int startCoins;
    int expectedReward;
    int expectedBalance;
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class RewardTest : public OutcomeTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTest, TheRunCreditsItsRewardToTheCoinsAndShowsIt) {
    const RewardCase& c = GetParam();
    SeedSave(c.level, 0, c.startCoins);
    Gc().EnableRewardSystem = c.rewards;
    Gc().GameReward.BaseAmount = c.base;
    Gc().GameReward.MultiplierCondition = c.multiplier;
    StartRun();
    // The score has to be set before the outcome, since a win may use it as the multiplier.
    Gm().UpdateScore(c.score);
    if (c.win)
        WinAndWait();
    else
        LoseAndWait();
    EXPECT_EQ(Save().Coins, c.expectedBalance);
    EXPECT_EQ(SavedFile()["Coins"], c.expectedBalance);
    // The panel follows the setting and not the amount: a reward of zero still shows it.
    EXPECT_EQ(Active(Gc().RewardPanel), c.rewards);
    auto coins = Events("coins");
    if (c.rewards) {
        EXPECT_EQ(Gc().rewardAmount, c.expectedReward);
        EXPECT_EQ(Gc().RewardText->GetText(), std::to_string(c.expectedReward));
        ASSERT_EQ(coins.size(), 1u);
        // The event carries the coins really added. From IntMax - 5 a reward of 40 is shown, but
        // the amount is 5. The subtraction is done in long long so that it cannot overflow.
        EXPECT_EQ(coins[0]["amount"], static_cast<long long>(c.expectedBalance) - c.startCoins);
        EXPECT_EQ(coins[0]["balance"], c.expectedBalance);
    } else {
        EXPECT_TRUE(coins.empty());
    }
}

// A win multiplies the base, a loss pays it plain: at level 4 a base of 10 gives 40 for a win, but
// a loss turns 5 coins into 15. A product below zero, such as 10 times -3, pays 0 and takes no
// coins, and so does a negative base on a loss. 2000000000 times 2 is beyond an int and is held at
// IntMax.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardTest,
    ::testing::Values(
        RewardCase{"AWinPaysTheBaseTimesTheLevel", true, RewardMultipliers::Level, 10, 4, 0, true, 0, 40, 40},
        RewardCase{"ALossPaysTheBase", true, RewardMultipliers::Level, 10, 4, 0, false, 5, 10, 15},
        RewardCase{"AWinWithScoreZeroPaysNothingButShowsThePanel", true, RewardMultipliers::Score, 10, 4, 0, true, 3, 0,
                   3},
        RewardCase{"AWinPaysTheBaseTimesTheScore", true, RewardMultipliers::Score, 10, 4, 7, true, 0, 70, 70},
        RewardCase{"RewardsOffPayNothing", false, RewardMultipliers::Level, 10, 4, 0, true, 5, 0, 5},
        RewardCase{"AnOversizedRewardSaturates", true, RewardMultipliers::Level, 2000000000, 2, 0, true, 0, IntMax,
                   IntMax},
        RewardCase{"ABalanceNearTheLimitSaturates", true, RewardMultipliers::Level, 10, 4, 0, true, IntMax - 5, 40,
                   IntMax},
        RewardCase{"ANegativeLevelPaysNothing", true, RewardMultipliers::Level, 10, -3, 0, true, 5, 0, 5},
        RewardCase{"TheLowestLevelPaysNothing", true, RewardMultipliers::Level, 10, IntMin, 0, true, 5, 0, 5},
        RewardCase{"ANegativeBaseTakesNoCoinsOnALoss", true, RewardMultipliers::Level, -10, 4, 0, false, 5, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutcomeTest, AnOverriddenRewardIsShownWithoutTouchingTheCoins) {
    SeedSave(1, 0, 12);
    StartRun();
    // Replaces only the text on the panel; the 12 seeded coins must survive.
    Gm().UpdateRewards(99);
    EXPECT_EQ(Gc().RewardText->GetText(), "99");
    EXPECT_EQ(Save().Coins, 12);
}


// One row of the ad table. wins chooses which outcome is repeated, and with it the placement, the
// period setting and the counter that are checked.
struct AdPeriodCase {
    const char* name;
    bool wins;
    int period;
    int runs;
    std::vector<int> adAfterRun;  // 1-based runs that showed the ad
};

void PrintTo(const AdPeriodCase& c, std::ostream* os) { *os << c.name; }

class AdPeriodTest : public OutcomeTest, public ::testing::WithParamInterface<AdPeriodCase> {};

TEST_P(AdPeriodTest, TheOutcomeAdComesOnItsPeriod) {
    const AdPeriodCase& c = GetParam();
    // Without these definitions an outcome only logs a warning about its placement, as a later
    // test shows.
    DefinePlacements({PlacementNames::LevelComplete, PlacementNames::LevelFailed});
    const char* placement = c.wins ? "LevelComplete" : "LevelFailed";
    Gc().EnableSublevelSystem = false;
    (c.wins ? Gc().LevelWinCounter : Gc().LevelLooseCounter) = c.period;
    std::vector<int> shown;
    StartRun();
    for (int run = 1; run <= c.runs; ++run) {
        if (run > 1) Replay();
        // Taken anew for each run, so a request is credited to the run that made it.
        const int before = AdRequests(placement);
        if (c.wins)
            WinAndWait();
        else
            LoseAndWait();
        if (AdRequests(placement) > before) shown.push_back(run);
    }
    EXPECT_EQ(shown, c.adAfterRun);
    // The counter moves with each outcome, whether or not it brought an ad: seven wins at period 3
    // show three ads but count 7.
    EXPECT_EQ(c.wins ? Gc().currentWinCounter : Gc().currentLooseCounter, c.runs);
}

// An ad comes when the number of earlier outcomes is a multiple of the period: at period 3 that is
// 0, 3 and 6, hence runs 1, 4 and 7. A period of zero leaves only the first run with an ad.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdPeriodTest,
    ::testing::Values(AdPeriodCase{"EveryThirdWinFromTheFirst", true, 3, 7, {1, 4, 7}},
                      AdPeriodCase{"EveryWin", true, 1, 3, {1, 2, 3}},
                      AdPeriodCase{"ZeroPeriodWinsOnlyTheFirst", true, 0, 3, {1}},
                      AdPeriodCase{"EveryThirdLossFromTheFirst", false, 3, 4, {1, 4}},
                      AdPeriodCase{"ZeroPeriodLossesOnlyTheFirst", false, 0, 3, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutcomeTest, AnUndefinedOutcomePlacementWarnsAndTheCounterStillAdvances) {
    StartRun();
    WinAndWait();
    EXPECT_TRUE(engine.LogContains("Portico: Placement not defined for LevelComplete in PTKSettings !"));
    EXPECT_EQ(Gc().currentWinCounter, 1);
    Replay();
    LoseAndWait();
    EXPECT_TRUE(engine.LogContains("Portico: Placement not defined for LevelFailed in PTKSettings !"));
    EXPECT_EQ(Gc().currentLooseCounter, 1);
}


TEST_F(OutcomeTest, AWinFreezesThePlayerAndOpensTheDialogAfterTheDelayWithCoinsSavedUnderANewDigest) {
    // Two sublevels are already won, so this win completes the level. Saving right away puts a
    // file on disk and gives the save a digest to compare with later.
    SeedSave(1, 2, 5);
    PTK_SaveSystem::SaveProgress();
    const std::string digestBefore = Save().hashOfSaveData;
    StartRun();
    // Read after the run has started, so that the comparison covers only what the outcome writes.
    const std::string fileBefore = FileText(PTK_SaveSystem::GetSavePath());

    Gm().GameWin();
    EXPECT_TRUE(Gc().GameEnded);
    EXPECT_FALSE(Gc().PlayerRef->GetComponent<FirstPersonController>()->Enabled());
    EXPECT_FALSE(Gc().PlayerRef->GetComponent<Engine::CharacterController>()->Enabled());
    ASSERT_EQ(Events("win").size(), 1u);
    EXPECT_EQ(Events("win")[0]["level"], 1);

    // Two frames before the delay is over the dialog must still be closed and the file untouched;
    // the three frames stepped next carry the clock across that moment.
    engine.StepSeconds(Gc().GameWinDelay - 2 * engine.FrameStep());
    EXPECT_FALSE(Gc().GameWinDialogue->ActiveSelf());
    EXPECT_EQ(FileText(PTK_SaveSystem::GetSavePath()), fileBefore);

    engine.StepFrames(3);
    EXPECT_TRUE(Gc().GameWinDialogue->ActiveSelf());
    EXPECT_EQ(WinTitle(), "level");
    EXPECT_EQ(Save().Level, 2);
    EXPECT_EQ(Save().SubLevel, 0);
    EXPECT_EQ(Save().Coins, 15);  // 10 x level 1, the level just played
    Engine::Json file = SavedFile();
    EXPECT_EQ(file["Level"], 2);
    EXPECT_EQ(file["Coins"], 15);
    // The digest is computed again from the save as it now stands, so this holds only if the file
    // was hashed after the coins and level had changed.
    EXPECT_EQ(file["hashOfSaveData"], PTK_SaveSystem::HashGenerator(PTK_SaveSystem::SaveObjectJSON()));
    EXPECT_NE(file["hashOfSaveData"], digestBefore);
    auto dialogs = Events("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]["name"], "GameWinDialogue");
}

TEST_F(OutcomeTest, TheNextRunAfterAWonLevelPlaysTheNextLevelAndPaysForIt) {
    StartRun();
    // One sublevel per level makes each win complete a level. It takes effect although the run has
    // already started.
    Gc().TotalSubLevels = 1;
    WinAndWait();
    Replay();
    EXPECT_EQ(Gc().currentLevel, 2);
    WinAndWait();
    // The first win pays for level 1 and the second for level 2, the level each run was played at
    // and not the one it unlocked.
    EXPECT_EQ(Save().Coins, 10 + 20);
    EXPECT_EQ(Save().Level, 3);
}


// Pairs a cause given to GameLoose with the text expected in the "loss" event.
struct LossCauseCase {
    const char* name;
    LossCause cause;
    const char* traced;
};

void PrintTo(const LossCauseCase& c, std::ostream* os) { *os << c.name; }

class LossTest : public OutcomeTest, public ::testing::WithParamInterface<LossCauseCase> {};

TEST_P(LossTest, ALossFreezesThePlayerOpensTheDialogAfterTheDelayAndKeepsTheProgress) {
    const LossCauseCase& c = GetParam();
    SeedSave(3, 1, 7);
    PTK_SaveSystem::SaveProgress();
    // A loss would otherwise pay the base reward and change the file, which has to stay identical
    // here.
    Gc().EnableRewardSystem = false;
    StartRun();
    const std::string fileBefore = FileText(PTK_SaveSystem::GetSavePath());
    const int playCount = Gm().PlayCount;

    Gm().GameLoose(c.cause);
    EXPECT_TRUE(Gc().GameEnded);
    EXPECT_FALSE(Gc().PlayerRef->GetComponent<FirstPersonController>()->Enabled());
    EXPECT_FALSE(Gc().PlayerRef->GetComponent<Engine::CharacterController>()->Enabled());
    EXPECT_EQ(Gm().PlayCount, playCount + 1);
    auto losses = Events("loss");
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0]["level"], 3);
    EXPECT_EQ(losses[0]["cause"], c.traced);

    engine.StepSeconds(Gc().GameLooseDelay - 2 * engine.FrameStep());
    EXPECT_FALSE(Gc().GameLooseDialogue->ActiveSelf());
    engine.StepFrames(3);
    EXPECT_TRUE(Gc().GameLooseDialogue->ActiveSelf());
    EXPECT_EQ(Save().Level, 3);
    EXPECT_EQ(Save().SubLevel, 1);
    EXPECT_EQ(FileText(PTK_SaveSystem::GetSavePath()), fileBefore);

    // A win reported after the loss must be ignored: the first outcome ends the run, so there is
    // no event, no dialog and no second count.
    Gm().GameWin();
    engine.StepSeconds(Gc().GameWinDelay + 0.1);
    EXPECT_TRUE(Events("win").empty());
    EXPECT_FALSE(Gc().GameWinDialogue->ActiveSelf());
    EXPECT_EQ(Gm().PlayCount, playCount + 1);
}

INSTANTIATE_TEST_SUITE_P(Causes, LossTest,
                         ::testing::Values(LossCauseCase{"BladesThroughTheGameManager", LossCause::Blades, "blades"},
                                           LossCauseCase{"AGuardsBust", LossCause::Guard, "guard"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutcomeTest, ASecondWinInTheSameRunDoesNothing) {
    StartRun();
    Gm().GameWin();
    // If this call were counted too, SubLevel, the win counter and PlayCount would each read 2.
    Gm().GameWin();
    engine.StepSeconds(Gc().GameWinDelay + 0.1);
    EXPECT_EQ(Events("win").size(), 1u);
    EXPECT_EQ(Save().SubLevel, 1);
    EXPECT_EQ(Gc().currentWinCounter, 1);
    EXPECT_EQ(Gm().PlayCount, 1);
}

TEST_F(OutcomeTest, AnOutcomeReportedBetweenRunsChangesNothing) {
    StartRun();
    // Leaves the run without an outcome, so both reports below arrive with no run to end.
    Gc().LoadMainMenu();
    Gm().GameWin();
    Gm().GameLoose(LossCause::Blades);
    engine.StepSeconds(Gc().GameWinDelay + 0.1);
    EXPECT_EQ(Save().SubLevel, 0);
    EXPECT_EQ(Gm().PlayCount, 0);
    EXPECT_TRUE(Events("win").empty());
    EXPECT_TRUE(Events("loss").empty());
    EXPECT_TRUE(engine.LogContains("GameWin ignored, no level run is in progress"));
}

TEST_F(OutcomeTest, AZeroTimeScaleHoldsTheOutcomeDialog) {
    StartRun();
    Gm().GameLoose(LossCause::Blades);
    Engine::Time::SetTimeScale(0);
    // Waits longer than the dialog's delay while game time stands still: the delay follows the
    // time scale, so nothing opens until the scale is back at 1.
    engine.StepSeconds(Gc().GameLooseDelay + 1);
    EXPECT_FALSE(Gc().GameLooseDialogue->ActiveSelf());
    Engine::Time::SetTimeScale(1);
    engine.StepSeconds(Gc().GameLooseDelay + 0.1);
    EXPECT_TRUE(Gc().GameLooseDialogue->ActiveSelf());
}

}  // namespace
