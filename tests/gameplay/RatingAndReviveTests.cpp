/*
 * Checks two offers that follow an outcome: the request to rate the app after a win, and the
 * revive button after a loss. The rating tests set the play count and the periods, report outcomes
 * through Gm() and count the requests that reach the native binding; its dialog is then answered
 * by pressing a button by name. The revive tests replace the check for a rewarded video, lose the
 * run and sample the button's ring as time passes. The answer to the rating dialog arrives while
 * frames are stepped, so those tests step before they look at the save.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "plugins/NativeServices/NativeBinding.h"
#include "plugins/NativeServices/NativeDialogs.h"
#include "tests/gameplay/GamePlayTestSupport.h"

namespace {

using namespace GamePlayTest;
using NativeServices::NativeBinding;
using NativeServices::NativeDialogs;

struct RatingWorld : ::testing::Test, GamePlayWorld {
    // Counts requests made to the binding, not answers given.
    int Asks() const { return NativeBinding::RateMyApp().RequestCount(); }
};


// One row of the rating table. firstInterval applies until the first prompt, rateCounter after it,
// and a savedPeriod above zero takes the place of both.
struct RatingCase {
    const char* name;
    std::string outcomes;  // one finished run per letter: W a win, L a loss
    int firstInterval;
    int rateCounter;
    int savedPeriod;
    bool dontShowInSession;
    std::vector<int> askedAtRun;  // 1-based
    int playCountAfter;
};

void PrintTo(const RatingCase& c, std::ostream* os) { *os << c.name; }

class RatingCadenceTest : public RatingWorld, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(RatingCadenceTest, OnlyWinsAskForAReviewOnTheirPeriod) {
    const RatingCase& c = GetParam();
    // The save and the settings each have a RateCounter: this one is the period stored with the
    // player's progress, the one set below is the game's own.
    SeedSave().RateCounter = c.savedPeriod;
    Gc().FirstRateDisplayInterval = c.firstInterval;
    Gc().RateCounter = c.rateCounter;
    Gm().dontShowRateUsInSession = c.dontShowInSession;
    std::vector<int> asked;
    StartRun();
    for (size_t i = 0; i < c.outcomes.size(); ++i) {
        if (i > 0) Replay();
        // The prompt is requested inside GameWin, so comparing the count around the call is enough
        // and no frames are stepped.
        const int before = Asks();
        if (c.outcomes[i] == 'W')
            Gm().GameWin();
        else
            Gm().GameLoose(LossCause::Blades);
        if (Asks() > before) asked.push_back(static_cast<int>(i) + 1);
    }
    EXPECT_EQ(asked, c.askedAtRun);
    EXPECT_EQ(Gm().PlayCount, c.playCountAfter);
    EXPECT_EQ(static_cast<int>(Events("rating_prompt").size()), Asks());
}

// The first prompt needs PlayCount to equal the interval exactly: "LW" wins at 2 and asks, "LLW"
// wins at 3 and does not. That prompt sets the count back to 0, later ones do not: in "LWWWWWWW"
// the win in run 2 resets it, runs 5 and 8 ask at counts 3 and 6, and it ends at 6. Losses count
// but never ask. With prompts suppressed wins are not counted either, so "WLWW" ends at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RatingCadenceTest,
    ::testing::Values(RatingCase{"LoseThenWinAsksAtTheWin", "LW", 2, 3, 0, false, {2}, 0},
                      RatingCase{"LoseLoseWinNeverAsksTheFirstTime", "LLW", 2, 3, 0, false, {}, 3},
                      RatingCase{"TwoWinsAskAtTheSecond", "WW", 2, 3, 0, false, {2}, 0},
                      RatingCase{"AfterTheFirstPromptTheRatePeriodApplies", "LWWWWWWW", 2, 3, 0, false, {2, 5, 8}, 6},
                      RatingCase{"AfterTheFirstPromptAZeroPeriodNeverAsks", "LWWWWW", 2, 0, 0, false, {2}, 4},
                      RatingCase{"TheStoredPeriodAppliesOnceRated", "WWWWWWWWWWW", 2, 3, 10, false, {10}, 11},
                      RatingCase{"LossesNeverAskEvenOnThePeriod", "LLLL", 2, 3, 1, false, {}, 4},
                      RatingCase{"SuppressedWinsNeitherAskNorCount", "WLWW", 2, 3, 0, true, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RatingWorld, ChoosingToRateStoresTheLongPeriodAndSavesIt) {
    SeedSave();
    StartRun();
    // One play already counted makes the coming win the second, which is when the first prompt is
    // due.
    Gm().PlayCount = 1;
    Gm().GameWin();
    ASSERT_TRUE(NativeDialogs::IsOpen());
    ASSERT_TRUE(NativeDialogs::Press("Rate It Now"));
    engine.StepFrames(2);
    EXPECT_EQ(Save().RateCounter, 10);
    Engine::Json file = SavedFile();
    EXPECT_EQ(file["RateCounter"], 10);
    EXPECT_EQ(file["hashOfSaveData"], PTK_SaveSystem::HashGenerator(PTK_SaveSystem::SaveObjectJSON()));
}

TEST_F(RatingWorld, ARatingAnsweredAfterTheRunWasLeftIsNotHeard) {
    SeedSave();
    StartRun();
    Gm().PlayCount = 1;
    Gm().GameWin();
    // The run is left with the dialog still open. The press must reach the binding, yet the stored
    // period has to stay 0, because the game has stopped listening.
    Gc().LoadMainMenu();
    ASSERT_TRUE(NativeDialogs::Press("Rate It Now"));
    engine.StepFrames(2);
    EXPECT_EQ(NativeBinding::RateMyApp().RateUsPressedCount(), 1);
    EXPECT_EQ(Save().RateCounter, 0);
}

TEST_F(RatingWorld, ReplaysDoNotSubscribeTheRatingHandlerTwice) {
    SeedSave();
    StartRun();
    // Three starts in one session: a handler added at each of them would save three times for one
    // answer.
    Replay();
    Replay();
    int saves = 0;
    Gm().PlayCount = 1;
    Gm().GameWin();
    ASSERT_TRUE(NativeDialogs::Press("Rate It Now"));
    // Taken after the win and the press, so only saves made while the answer is delivered are
    // counted.
    const size_t before = Events("save").size();
    engine.StepFrames(2);
    saves = static_cast<int>(Events("save").size() - before);
    EXPECT_EQ(saves, 1);
}


// One row of the revive table. countdown is in seconds, and an empty fills means the button is
// already hidden half a second after the loss.
struct ReviveCase {
    const char* name;
    bool enabled;
    bool videoAvailable;
    int countdown;
    std::vector<float> fills;  // the ring at 0.5 s, 1.5 s, ... after the loss
};

void PrintTo(const ReviveCase& c, std::ostream* os) { *os << c.name; }

class ReviveTest : public RatingWorld, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(ReviveTest, TheReviveOfferCountsDownItsRingAndHidesOneSecondAfterEmpty) {
    const ReviveCase& c = GetParam();
    Gc().EnableReviveSystem = c.enabled;
    Gc().ReviveCountdown = c.countdown;
    int asked = 0;
    PTK_GamePlay::RewardVideoCheck = [&] {
        ++asked;
        return c.videoAvailable;
    };
    StartRun();
    Engine::GameObject& button = Gc().ReviveButton->GetGameObject();
    Gm().GameLoose(LossCause::Blades);
    // The video check is made once per loss, and not at all when the revive system is off.
    EXPECT_EQ(asked, c.enabled ? 1 : 0);
    // Starting half a second in puts each sample midway between two steps of the ring.
    engine.StepSeconds(0.5);
    std::vector<float> fills;
    // The limit of 20 samples ends the loop even if the button never hides.
    while (button.ActiveSelf() && fills.size() < 20) {
        fills.push_back(Gc().ReviveFill->FillAmount());
        engine.StepSeconds(1.0);
    }
    ASSERT_EQ(fills.size(), c.fills.size());
    for (size_t i = 0; i < fills.size(); ++i) EXPECT_NEAR(fills[i], c.fills[i], 1e-5) << "at " << i + 0.5 << " s";
    EXPECT_FALSE(button.ActiveSelf());
}

// Five seconds give six samples, (5 - n) / 5 for n from 0 to 5, because the empty ring stays up
// for one more second. A countdown of 0 therefore still shows one empty ring, while a negative one
// shows none.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReviveTest,
    ::testing::Values(ReviveCase{"FiveSecondsStepDownByAFifth", true, true, 5, {1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f}},
                      ReviveCase{"NoRewardedVideoHidesTheButtonAtOnce", true, false, 5, {}},
                      ReviveCase{"ReviveOffHidesTheButtonAtOnce", false, true, 5, {}},
                      ReviveCase{"AZeroLengthOfferLastsOneSecond", true, true, 0, {0.0f}},
                      ReviveCase{"ANegativeLengthOfferEndsAtOnce", true, true, -3, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RatingWorld, TheReviveButtonIsOfferedBesideTheLossDialog) {
    PTK_GamePlay::RewardVideoCheck = [] { return true; };
    StartRun();
    Gm().GameLoose(LossCause::Blades);
    EXPECT_TRUE(Gc().ReviveButton->GetGameObject().ActiveSelf());
    engine.StepSeconds(Gc().GameLooseDelay + 0.1);
    EXPECT_TRUE(Gc().GameLooseDialogue->ActiveSelf());
    // ActiveInHierarchy also needs the button's parents to be active, so this fails if the opening
    // dialog hides one of them.
    EXPECT_TRUE(Gc().ReviveButton->GetGameObject().ActiveInHierarchy());
}

TEST_F(RatingWorld, WithoutAMediationLayerNoRevivalIsOffered) {
    // No RewardVideoCheck is set here, and that must count as no video to offer.
    StartRun();
    Gm().GameLoose(LossCause::Blades);
    EXPECT_FALSE(Gc().ReviveButton->GetGameObject().ActiveSelf());
}

}  // namespace
