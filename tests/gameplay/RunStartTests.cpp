/*
 * Checks what the start of a run sets up: dialogs, HUD, progress bar, start counter, character,
 * score, trace events and ad calls, and then pausing and leaving. A test first changes the save,
 * the manager or the controller, then calls StartRun, since the start is what reads those values.
 * State is read back from the controller, from the log or from the recorded events. Several tests
 * put an object into the opposite state beforehand, so that the check proves the start changed it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PhysicsScene/CharacterController.h"
#include "engine/Time/Time.h"
#include "game/FirstPersonController.h"
#include "tests/gameplay/GamePlayTestSupport.h"

namespace {

using namespace GamePlayTest;

struct RunStartTest : ::testing::Test, GamePlayWorld {};

TEST_F(RunStartTest, TheRunStartHidesEveryDialogAndShowsTheHud) {
    SeedSave(2, 1);
    StartRun();
    PTK_GamePlay& gc = Gc();
    for (auto* dialog : {&gc.PauseDialogue, &gc.ExitDialogue, &gc.GameLooseDialogue, &gc.GameWinDialogue, &gc.RewardPanel,
                         &gc.GameWinTitleObject, &gc.SubLevelWinTitleObject})
        EXPECT_FALSE((*dialog)->ActiveSelf()) << (*dialog)->Name();
    // The revive button is a component handle rather than an object handle, so it can't join the
    // list above and is checked through its object.
    EXPECT_FALSE(gc.ReviveButton->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Active(gc.ScorePanel));
    EXPECT_TRUE(Active(gc.SubLevelPanel));
    EXPECT_TRUE(gc.GameWinMenuButton->ActiveSelf());
    EXPECT_TRUE(gc.GameWinNextButton->ActiveSelf());
    EXPECT_EQ(gc.currentLevel, 2);
    EXPECT_EQ(gc.currentSublevel, 1);
    EXPECT_FALSE(gc.GameEnded);
}

TEST_F(RunStartTest, WithoutTheSublevelSystemTheBarAndTheNextButtonStayHidden) {
    Gc().EnableSublevelSystem = false;
    StartRun();
    EXPECT_FALSE(Gc().SubLevelPanel->ActiveSelf());
    EXPECT_FALSE(Gc().GameWinNextButton->ActiveSelf());
    EXPECT_TRUE(Gc().GameWinMenuButton->ActiveSelf());
}

TEST_F(RunStartTest, OneSublevelOfThreeFillsAThirdOfTheBarUnderTheSavedLevelNumbers) {
    SeedSave(4, 1);
    StartRun();
    // Level 4 with one of three sublevels done fills 1/3 of the bar, and the labels show the saved
    // level and the one after it, 4 and 5.
    EXPECT_FLOAT_EQ(Gc().SubLevelProgress->FillAmount(), 1.0f / 3.0f);
    EXPECT_EQ(Gc().SubCurrentLevel->GetText(), "4");
    EXPECT_EQ(Gc().SubNextLevel->GetText(), "5");
}

TEST_F(RunStartTest, ZeroSublevelsLeaveTheBarEmptyInsteadOfDividingByZero) {
    // Has to be set before StartRun, which fills the bar. With a total of 0 the fill must come out
    // as 0 and not as the result of a division.
    Gc().TotalSubLevels = 0;
    StartRun();
    EXPECT_FLOAT_EQ(Gc().SubLevelProgress->FillAmount(), 0.0f);
}

TEST_F(RunStartTest, TheControlsDemoShowsForFourSecondsOfGameTimeWithTheStartCounter) {
    StartRun();
    EXPECT_TRUE(Gc().ControllsDemo->ActiveSelf());
    // The two steps straddle the limit: the first stops 0.1 s before the end of the demo, the
    // second lands 0.1 s after it.
    engine.StepSeconds(PTK_GamePlay::ControlsDemoSeconds - 0.1);
    EXPECT_TRUE(Gc().ControllsDemo->ActiveSelf());
    engine.StepSeconds(0.2);
    EXPECT_FALSE(Gc().ControllsDemo->ActiveSelf());
}

TEST_F(RunStartTest, WithoutTheStartCounterNoDemoRunsAndTheCounterIsHidden) {
    Gc().EnableStartCounter = false;
    // Both objects are switched on by hand, so finding them off below proves that the start hides
    // them.
    Gc().StartCounterObject->SetActive(true);
    Gc().ControllsDemo->SetActive(true);
    StartRun();
    EXPECT_FALSE(Gc().StartCounterObject->ActiveSelf());
    EXPECT_FALSE(Gc().ControllsDemo->ActiveSelf());
    engine.StepSeconds(5);
    EXPECT_FALSE(Gc().ControllsDemo->ActiveSelf());
}

TEST_F(RunStartTest, TheCountdownReadsThreeTwoOneGoOnRealTimeAndThenCompletesOnce) {
    // Keeps StartRun from running a counter of its own; the countdown under test is the one begun
    // by the direct StartCounter call.
    Gc().EnableStartCounter = false;
    StartRun();
    int completed = 0;
    int key = Gm().OnStartCounterCompleted.AddFunction([&] { ++completed; });
    Engine::Time::SetTimeScale(0);  // real time: a paused game still counts down
    Gc().StartCounter();
    // The first text is read before any time passes, because StartCounter must show "3" at once.
    // Three further steps of one second then give "2", "1" and "GO", four texts in all.
    std::vector<std::string> shown{Gc().StartCounterText->GetText()};
    for (int second = 0; second < 3; ++second) {
        engine.StepSeconds(1.0);
        shown.push_back(Gc().StartCounterText->GetText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "GO"}));
    EXPECT_TRUE(Gc().StartCounterObject->ActiveSelf());
    EXPECT_EQ(completed, 0);
    // "GO" stays for a full second as well, so the completion comes with the fourth step and not
    // when "GO" appears.
    engine.StepSeconds(1.0);
    EXPECT_FALSE(Gc().StartCounterObject->ActiveSelf());
    EXPECT_EQ(completed, 1);
    // Counting one down per second from 3 passes 0 at "GO" and ends at -1 after four seconds.
    EXPECT_EQ(Gc().startCounter, -1);
    EXPECT_TRUE(Gc().ControllsDemo->ActiveSelf());
    engine.StepSeconds(3.0);
    EXPECT_EQ(completed, 1);
    // The callback holds a reference to the local `completed`, so it must be removed before this
    // test returns and the variable goes away.
    Gm().OnStartCounterCompleted.RemoveKey(key);
}

TEST_F(RunStartTest, TheChosenCharacterAloneIsActiveAndItsWeaponIndexReachesTheRig) {
    Gm().CurrentPlayer = 2;
    // With all characters on beforehand, the start has to switch the other two off as well as
    // leave the chosen one on.
    for (auto& player : Gc().Players) player.PlayerObject->SetActive(true);
    StartRun();
    std::vector<bool> active;
    for (auto& player : Gc().Players) active.push_back(player.PlayerObject->ActiveSelf());
    EXPECT_EQ(active, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Gc().currentPlayerObj.Get(), Gc().Players[2].PlayerObject.Get());
    EXPECT_EQ(Gc().Players[2].GetPlayerName(), "Ronin");
    auto* rig = Gc().PlayerRef->GetComponent<FirstPersonController>();
    // The rig gets the same index as the character list, so the order of the weapons must match
    // the order of Players.
    EXPECT_EQ(rig->ItemNumber, 2);
    EXPECT_TRUE(rig->Enabled());
    EXPECT_TRUE(Gc().PlayerRef->GetComponent<Engine::CharacterController>()->Enabled());
}

TEST_F(RunStartTest, AnEmptyCharacterListIsLoggedAndTheRigIsStillEnabled) {
    Gc().Players.clear();
    // Disabled first, so the last check shows that the start enables the rig even though there is
    // no character to choose.
    Gc().PlayerRef->GetComponent<FirstPersonController>()->SetEnabled(false);
    StartRun();
    EXPECT_TRUE(engine.LogContains("Portico: No Players have been assigned in the inspector !"));
    EXPECT_TRUE(Gc().PlayerRef->GetComponent<FirstPersonController>()->Enabled());
}

TEST_F(RunStartTest, ARigWithoutControlsIsNamedInTheLogAndTheRunStillStarts) {
    Engine::Destroy(Gc().PlayerRef->GetComponent<FirstPersonController>());
    StartRun();
    EXPECT_TRUE(engine.LogContains("Portico: PTK_GamePlay: the player rig 'PlayerRig' has no controls"));
    EXPECT_EQ(Events("run_start").size(), 1u);
    EXPECT_TRUE(Gc().SpawnerInst);
}

TEST_F(RunStartTest, ACharacterIndexOutsideTheListIsLoggedAndActivatesNoCharacter) {
    Gm().CurrentPlayer = 7;
    StartRun();
    EXPECT_TRUE(engine.LogContains("Character 7 is not in Players (3 assigned)"));
    // Index 7 is beyond the three entries, so the current character handle must stay empty and no
    // entry may be picked in its place.
    EXPECT_FALSE(Gc().currentPlayerObj);
    for (auto& player : Gc().Players) EXPECT_FALSE(player.PlayerObject->ActiveSelf());
}

TEST(PlayerAttributesTest, ACharacterWithoutAnObjectIsNamedAsUnassigned) {
    HalvaneInteractive::Portico::GamePlay::PlayerAttributes empty;
    EXPECT_EQ(empty.GetPlayerName(), "No Player Assigned !");
}

TEST_F(RunStartTest, TheScoreStartsAtZeroOnEveryRunAndTheLabelFollowsIt) {
    StartRun();
    // The updates add up, 5 - 2 = 3, and the label must show the sum. The replay then has to reset
    // both the number and the label.
    Gm().UpdateScore(5);
    Gm().UpdateScore(-2);
    EXPECT_EQ(Gc().ScoreText->GetText(), "3");
    Replay();
    EXPECT_EQ(Gm().Score, 0);
    EXPECT_EQ(Gc().ScoreText->GetText(), "0");
}

TEST_F(RunStartTest, TheRunStartIsTracedWithLevelSublevelAndCharacter) {
    SeedSave(3, 2);
    Gm().CurrentPlayer = 1;
    StartRun();
    auto starts = Events("run_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["level"], 3);
    EXPECT_EQ(starts[0]["sublevel"], 2);
    EXPECT_EQ(starts[0]["character"], 1);
}

TEST_F(RunStartTest, TheRunStartRegistersTheControllerAndReportsTheLevelToTheAdsLayer) {
    SeedSave(3);
    StartRun();
    EXPECT_EQ(PTK_GamePlay::Registered(), &Gc());
    std::vector<std::string> calls;
    for (const auto& e : Events("ad")) calls.push_back(e.value("call", ""));
    // Comparing whole vectors fixes the number and the order of the ad calls too, so an extra call
    // or a swapped pair fails the test. Index 2 below is the SceneLoadEvent of this order.
    EXPECT_EQ(calls, (std::vector<std::string>{"HideBanner", "LevelStartEvent", "SceneLoadEvent"}));
    EXPECT_EQ(Events("ad")[2]["scene"], "GamePlay");
    EXPECT_EQ(Events("ad")[2]["level"], 3);
}

// Starts a run with the pause placement defined. The tests that need the placement missing derive
// from RunStartTest directly.
struct PauseTest : RunStartTest {
    void SetUp() override {
        DefinePlacements({PlacementNames::PauseScreen});
        StartRun();
    }
};

TEST_F(PauseTest, PausingTwiceShowsThePauseAdTwiceAndKeepsThePauseTimeScale) {
    Gc().PauseGame();
    Gc().PauseGame();
    // A second pause asks for the ad again, but the dialog is already open, so just one dialog
    // event is recorded.
    EXPECT_EQ(AdRequests("PauseScreen"), 2);
    EXPECT_TRUE(Gc().PauseDialogue->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), PTKSettings::GetPauseTimeScale());
    EXPECT_EQ(Events("dialog").size(), 1u);
    EXPECT_EQ(Events("dialog")[0]["name"], "PauseDialogue");
}

TEST_F(PauseTest, ResumingHidesThePauseDialogAndRestoresTheDefaultTimeScale) {
    Gc().PauseGame();
    Gc().ResumeGame();
    EXPECT_FALSE(Gc().PauseDialogue->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), PTKSettings::GetDefaultTimeScale());
}

TEST_F(RunStartTest, PausingWithoutAPausePlacementWarnsAndStillPauses) {
    StartRun();
    Gc().PauseGame();
    EXPECT_TRUE(engine.LogContains("Portico: Placement not defined for PauseScreen in PTKSettings !"));
    EXPECT_EQ(AdRequests("PauseScreen"), 0);
    EXPECT_TRUE(Gc().PauseDialogue->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), PTKSettings::GetPauseTimeScale());
}

TEST_F(RunStartTest, TheMenuButtonLeavesTheRunForTheMainMenuAtTheDefaultTimeScale) {
    StartRun();
    // Pausing first changes the time scale, so the check after LoadMainMenu shows that leaving a
    // paused run restores it.
    Gc().PauseGame();
    Gc().OpenExitDialogue();
    EXPECT_TRUE(Gc().ExitDialogue->ActiveSelf());
    Gc().LoadMainMenu();
    EXPECT_FALSE(Panel().ActiveSelf());
    EXPECT_TRUE(Panels().MainMenu->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), PTKSettings::GetDefaultTimeScale());
    EXPECT_FALSE(Gc().SpawnerInst);
}

}  // namespace
