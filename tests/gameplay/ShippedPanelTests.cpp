/*
 * Plays the shipped "GamePlay" scene from end to end, with buttons tapped through the event
 * system. The first tests check the authored data: assigned parts, their place in the hierarchy,
 * characters, rewards, button targets and touch controls. The later ones enter a run from the main
 * menu, end or pause it, and tap on through the dialogs. SetUp finds the panel and its controller
 * once, and both stay valid across replays, while the spawner changes with each new run. Since
 * fades, delays and ads take time, the tests step until a condition holds, with a time limit.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "plugins/AdNetwork/AdNetwork.h"
#include "Portico/GameManager.h"
#include "Portico/PTKSettings.h"
#include "Portico/PTK_ButtonAction.h"
#include "Portico/PTK_GamePlay.h"
#include "Portico/PTK_InterfaceController.h"
#include "engine/Content/TypeRegistry.h"
#include "engine/PhysicsScene/CharacterController.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Time/Time.h"
#include "engine/UI/Button.h"
#include "engine/UI/EventSystem.h"
#include "game/FirstPersonController.h"
#include "plugins/CrossPlatformInput/TouchButton.h"
#include "plugins/TouchInput/TouchJoystick.h"

namespace {

using Engine::GameObject;
using HalvaneInteractive::Portico::GamePlay::PTK_GamePlay;
using Engine::UI::EventSystem;

// The shipped play scene "GamePlay" with its own settings, fades and audio controller.
struct ShippedPanelTest : ::testing::Test {
    Engine::TestEngine engine;
    GameObject* panel = nullptr;
    PTK_GamePlay* gc = nullptr;
    int runStarts = 0;

    void SetUp() override {
        Engine::SceneManager::LoadScene("GamePlay");
        // The loaded scene needs frames to come up before the interface controller can be found
        // and asked for its panel.
        engine.StepFrames(2);
        ASSERT_NE(PTK_InterfaceController::Instance(), nullptr);
        panel = PTK_InterfaceController::Instance()->GamePlay.Get();
        ASSERT_NE(panel, nullptr);
        gc = panel->GetComponent<PTK_GamePlay>();
        ASSERT_NE(gc, nullptr);
    }

    // The first button named `name` below `root` (inactive ones included).
    static Engine::UI::Button* ButtonNamed(const GameObject& root, const std::string& name) {
        // The `true` includes inactive objects, which is needed because dialogs and their buttons
        // are switched off until they open.
        std::vector<Engine::UI::Button*> buttons;
        root.GetComponentsInChildren(buttons, true);
        for (auto* b : buttons)
            if (b->GetGameObject().Name() == name) return b;
        return nullptr;
    }
    // Walks up the parents from the object itself, so an object also counts as below itself.
    // Reaching the root without a match gives false.
    static bool Below(const GameObject& object, const GameObject& ancestor) {
        for (const Engine::Transform* t = &object.GetTransform(); t; t = t->Parent())
            if (&t->GetGameObject() == &ancestor) return true;
        return false;
    }
    // Taps the button as a player would (closing a network ad that covers the screen first);
    // false when it is covered or not shown.
    bool Tap(Engine::UI::Button* button) {
        // The result is ignored because having no ad to close is the normal case.
        AdNetworkSDK::AdNetwork::PressClose();
        // A click that the event system refuses makes Tap fail, so a button hidden behind another
        // element can't pass as usable. A null button from ButtonNamed ends here too.
        if (!button || !EventSystem::Click(*button)) return false;
        // Gives the click's action a few frames to take effect before the caller looks at the
        // result.
        engine.StepFrames(3);
        return true;
    }
    // Both parts are needed: the panel can be shown without a spawner, and a run exists only while
    // the spawner handle is alive.
    bool Playing() { return panel->ActiveInHierarchy() && gc->SpawnerInst; }
    // Returns void because the ASSERT macros leave the function with a plain return.
    void StartFromTheMenu() {
        Engine::UI::Button* play = ButtonNamed(*PTK_InterfaceController::Instance()->MainMenu.Get(), "PlayButton");
        ASSERT_TRUE(Tap(play));
        // Waits for the condition rather than a fixed time, as the fade decides when the panel
        // appears; five seconds is the upper limit.
        ASSERT_TRUE(engine.StepUntil([&] { return Playing(); }, 5.0));
        // The panel switches at full cover; the fade-in that follows holds the input a moment.
        engine.StepSeconds(1.5);
    }
};

TEST_F(ShippedPanelTest, TheControllerHasEveryPartOfTheHudAndTheDialogsAssigned) {
    // Each part is stored with its name and checked with EXPECT, so one run reports all the
    // missing assignments by name instead of stopping at the first.
    const std::vector<std::pair<const char*, bool>> parts = {
        {"ScorePanel", bool(gc->ScorePanel)},       {"ScoreText", bool(gc->ScoreText)},
        {"SubLevelPanel", bool(gc->SubLevelPanel)}, {"SubCurrentLevel", bool(gc->SubCurrentLevel)},
        {"SubNextLevel", bool(gc->SubNextLevel)},   {"SubLevelProgress", bool(gc->SubLevelProgress)},
        {"StartCounterObject", bool(gc->StartCounterObject)}, {"StartCounterText", bool(gc->StartCounterText)},
        {"PauseDialogue", bool(gc->PauseDialogue)}, {"ExitDialogue", bool(gc->ExitDialogue)},
        {"RewardPanel", bool(gc->RewardPanel)},     {"RewardText", bool(gc->RewardText)},
        {"GameWinDialogue", bool(gc->GameWinDialogue)}, {"GameWinTitleObject", bool(gc->GameWinTitleObject)},
        {"SubLevelWinTitleObject", bool(gc->SubLevelWinTitleObject)},
        {"GameWinMenuButton", bool(gc->GameWinMenuButton)}, {"GameWinNextButton", bool(gc->GameWinNextButton)},
        {"GameLooseDialogue", bool(gc->GameLooseDialogue)}, {"ReviveButton", bool(gc->ReviveButton)},
        {"ReviveFill", bool(gc->ReviveFill)},       {"LevelSpawner", bool(gc->LevelSpawner)},
        {"PlayerRef", bool(gc->PlayerRef)},         {"ControllsDemo", bool(gc->ControllsDemo)}};
    for (const auto& [name, assigned] : parts) EXPECT_TRUE(assigned) << name;

    // A title or button outside its dialog would not appear and vanish with it, so the parents
    // matter as much as the assignments.
    EXPECT_TRUE(Below(*gc->GameWinTitleObject, *gc->GameWinDialogue));
    EXPECT_TRUE(Below(*gc->SubLevelWinTitleObject, *gc->GameWinDialogue));
    EXPECT_TRUE(Below(*gc->GameWinNextButton, *gc->GameWinDialogue));
    EXPECT_TRUE(Below(gc->ReviveButton->GetGameObject(), *gc->GameLooseDialogue));
    EXPECT_TRUE(Below(gc->ReviveFill->GetGameObject(), gc->ReviveButton->GetGameObject()));
    // Progress and the revive countdown are shown through the fill amount, which has an effect on
    // a Filled image and none on a plain one.
    EXPECT_EQ(gc->SubLevelProgress->Type(), Engine::UI::ImageType::Filled);
    EXPECT_EQ(gc->ReviveFill->Type(), Engine::UI::ImageType::Filled);
    EXPECT_EQ(gc->ReviveFill->FillMethod(), Engine::UI::ImageFillMethod::Radial360);

    EXPECT_NE(gc->PlayerRef->GetComponent<FirstPersonController>(), nullptr);
    EXPECT_NE(gc->PlayerRef->GetComponent<Engine::CharacterController>(), nullptr);
    // Because the rig sits below the panel, hiding the panel also takes the rig out of the active
    // hierarchy.
    EXPECT_TRUE(Below(*gc->PlayerRef, *panel));
    EXPECT_EQ(gc->LevelSpawner->ResourcePath(), "Templates/LevelSpawner");
}

TEST_F(ShippedPanelTest, ThreeCharactersAreAuthoredWithTheirOwnObjects) {
    ASSERT_EQ(gc->Players.size(), 3u);
    EXPECT_TRUE(gc->DeactivateOnStart);
    // A set drops duplicates, so two characters sharing one object would leave two entries instead
    // of three.
    std::set<const GameObject*> objects;
    for (const auto& player : gc->Players) {
        ASSERT_TRUE(player.PlayerObject);
        EXPECT_NE(player.GetPlayerName(), "No Player Assigned !");
        objects.insert(player.PlayerObject.Get());
    }
    EXPECT_EQ(objects.size(), 3u);
    auto* rig = gc->PlayerRef->GetComponent<FirstPersonController>();
    // The chosen character's index is handed to the rig as its weapon index, so a shorter weapon
    // list would leave the last characters without one.
    EXPECT_EQ(rig->HitObjects.size(), gc->Players.size()) << "every character needs a weapon on the arms";
}

TEST_F(ShippedPanelTest, TheRewardAndOutcomeSettingsAreAuthored) {
    EXPECT_TRUE(gc->EnableRewardSystem);
    EXPECT_GT(gc->GameReward.BaseAmount, 0);
    EXPECT_TRUE(gc->EnableSublevelSystem);
    // Zero would leave the progress bar empty for good, since the fill is the share of this total.
    EXPECT_GT(gc->TotalSubLevels, 0);
    EXPECT_GT(gc->GameWinDelay, 0.0f);
    EXPECT_GT(gc->GameLooseDelay, 0.0f);
    EXPECT_GT(gc->ReviveCountdown, 0);
    EXPECT_GT(gc->RateCounter, 0);
}

TEST_F(ShippedPanelTest, EveryButtonOfThePanelCallsAMethodItsTargetRegisters) {
    std::vector<PTK_ButtonAction*> actions;
    // Inactive children are included, so the buttons inside closed dialogs are checked as well.
    panel->GetComponentsInChildren(actions, true);
    ASSERT_FALSE(actions.empty());
    std::set<std::string> methods;
    for (PTK_ButtonAction* action : actions) {
        const std::string where = action->GetGameObject().Name();
        ASSERT_TRUE(action->Target) << where;
        ASSERT_FALSE(action->Method.empty()) << where;
        // typeid on the dereferenced target gives its runtime class, not the type of the handle,
        // so the method is looked up where that class registered it.
        const Engine::TypeInfo* type = Engine::TypeRegistry::FindByType(typeid(*action->Target.Get()));
        ASSERT_NE(type, nullptr) << where;
        // Methods are bound by name in the scene data, so a renamed or unregistered method shows
        // up here and not at compile time.
        EXPECT_EQ(type->methods.count(action->Method), 1u) << where << " calls " << action->Method;
        methods.insert(action->Method);
    }
    // The loop above proves that existing buttons work; this one proves that no essential action
    // lacks a button.
    for (const char* needed : {"PauseGame", "ResumeGame", "ReloadGame", "LoadMainMenu", "OpenExitDialogue", "CloseExitDialogue"})
        EXPECT_EQ(methods.count(needed), 1u) << needed;
}

TEST_F(ShippedPanelTest, ThePanelCarriesTheTouchJoystickAndTheJumpButton) {
    auto* stick = panel->GetComponentInChildren<TouchInput::TouchJoystick>(true);
    ASSERT_NE(stick, nullptr);
    // The touch controls and the rig find each other by name, so these strings must be equal for
    // input to arrive.
    EXPECT_EQ(stick->joystickName, FirstPersonController::JoystickName);
    auto* jump = panel->GetComponentInChildren<CrossPlatformInput::TouchButton>(true);
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->buttonName, FirstPersonController::JumpButton);
}

TEST_F(ShippedPanelTest, APlayerWinsTheFirstLevelAndTapsNextIntoTheSecond) {
    StartFromTheMenu();
    GameObject* spawner = gc->SpawnerInst.Get();
    ASSERT_FALSE(spawner->GetTransform().Children().empty()) << "the spawner built no level";
    EXPECT_TRUE(gc->ControllsDemo->ActiveSelf());
    EXPECT_EQ(gc->SubCurrentLevel->GetText(), "1");
    EXPECT_EQ(gc->SubNextLevel->GetText(), "2");

    GameManager::Instance().GameWin();
    // The dialog opens after GameWinDelay; the limit is taken from the authored value plus a
    // second, so the test follows changes to the setting.
    ASSERT_TRUE(engine.StepUntil([&] { return gc->GameWinDialogue->ActiveInHierarchy(); }, gc->GameWinDelay + 1.0));
    // Every shipped level is one stage, so each win completes a level and the next run is a new layout.
    EXPECT_TRUE(gc->GameWinTitleObject->ActiveInHierarchy());
    // The two titles exclude each other: a finished level shows the win title, a finished stage
    // inside a level would show the other one.
    EXPECT_FALSE(gc->SubLevelWinTitleObject->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(gc->SubLevelProgress->FillAmount(), 1.0f);
    EXPECT_TRUE(gc->RewardPanel->ActiveInHierarchy());
    // The first win pays the plain base amount, with nothing added.
    EXPECT_EQ(gc->RewardText->GetText(), std::to_string(gc->GameReward.BaseAmount));

    // Playing() is already true with the old run, so the wait below also needs this handle to die.
    // Together they mean that a new run has replaced the old one.
    Engine::Handle<GameObject> oldSpawner(spawner);
    ASSERT_TRUE(Tap(ButtonNamed(*gc->GameWinDialogue, "NextButton")));
    ASSERT_TRUE(engine.StepUntil([&] { return !oldSpawner && Playing(); }, 5.0));
    EXPECT_FALSE(gc->GameWinDialogue->ActiveSelf());
    EXPECT_EQ(gc->currentLevel, 2);
    EXPECT_EQ(gc->SubCurrentLevel->GetText(), "2");
    // The win filled the bar to 1; the next level begins with no stage done, so it must drop back
    // to 0.
    EXPECT_FLOAT_EQ(gc->SubLevelProgress->FillAmount(), 0.0f);
}

TEST_F(ShippedPanelTest, ThePauseButtonPausesAndTheDialogsButtonsResumeOrLeave) {
    StartFromTheMenu();
    ASSERT_TRUE(Tap(ButtonNamed(*panel, "PauseButton")));
    EXPECT_TRUE(gc->PauseDialogue->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), HalvaneInteractive::Portico::PTKSettings::GetPauseTimeScale());
    // The dialog must answer taps while the game is paused, so its buttons can't depend on scaled
    // time.
    ASSERT_TRUE(Tap(ButtonNamed(*gc->PauseDialogue, "ResumeButton")));
    EXPECT_FALSE(gc->PauseDialogue->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);

    ASSERT_TRUE(Tap(ButtonNamed(*panel, "PauseButton")));
    ASSERT_TRUE(Tap(ButtonNamed(*gc->PauseDialogue, "QuitButton")));
    EXPECT_TRUE(gc->ExitDialogue->ActiveInHierarchy());
    // Staying closes the exit dialog alone. The pause dialog is still open beneath it, which is
    // why its QuitButton can be tapped again right after.
    ASSERT_TRUE(Tap(ButtonNamed(*gc->ExitDialogue, "StayButton")));
    EXPECT_FALSE(gc->ExitDialogue->ActiveSelf());
    ASSERT_TRUE(Tap(ButtonNamed(*gc->PauseDialogue, "QuitButton")));
    ASSERT_TRUE(Tap(ButtonNamed(*gc->ExitDialogue, "LeaveButton")));
    GameObject* menu = PTK_InterfaceController::Instance()->MainMenu.Get();
    // The switch happens during a fade, so both halves are awaited: the menu on and the panel off.
    ASSERT_TRUE(engine.StepUntil([&] { return menu->ActiveSelf() && !panel->ActiveSelf(); }, 5.0));
    EXPECT_FALSE(gc->SpawnerInst);
}

TEST_F(ShippedPanelTest, ALossOpensTheLossDialogWhoseMenuButtonReturnsToTheMainMenu) {
    StartFromTheMenu();
    // The loss is raised on the manager directly, so no blade has to reach the player.
    GameManager::Instance().GameLoose(HalvaneInteractive::Portico::LossCause::Blades);
    ASSERT_TRUE(engine.StepUntil([&] { return gc->GameLooseDialogue->ActiveInHierarchy(); }, gc->GameLooseDelay + 1.0));
    EXPECT_TRUE(gc->ReviveButton->GetGameObject().ActiveSelf()) << "the network has a rewarded video loaded";
    ASSERT_TRUE(Tap(ButtonNamed(*gc->GameLooseDialogue, "MenuButton")));
    GameObject* menu = PTK_InterfaceController::Instance()->MainMenu.Get();
    ASSERT_TRUE(engine.StepUntil([&] { return menu->ActiveSelf() && !panel->ActiveSelf(); }, 5.0));
}

TEST_F(ShippedPanelTest, TheRetryButtonOfTheLossDialogReplaysTheSameStage) {
    StartFromTheMenu();
    GameManager::Instance().GameLoose(HalvaneInteractive::Portico::LossCause::Blades);
    ASSERT_TRUE(engine.StepUntil([&] { return gc->GameLooseDialogue->ActiveInHierarchy(); }, gc->GameLooseDelay + 1.0));
    // Taken before the tap, because the retry destroys this spawner and the wait below needs to
    // see it go.
    Engine::Handle<GameObject> oldSpawner = gc->SpawnerInst;
    ASSERT_TRUE(Tap(ButtonNamed(*gc->GameLooseDialogue, "RetryButton")));
    ASSERT_TRUE(engine.StepUntil([&] { return !oldSpawner && Playing(); }, 5.0));
    // A loss doesn't advance the progress: the run began at sublevel 0 and the retry begins there
    // again.
    EXPECT_EQ(gc->currentSublevel, 0);
    EXPECT_FALSE(gc->GameLooseDialogue->ActiveSelf());
}

}  // namespace

namespace {

TEST_F(ShippedPanelTest, TheReviveButtonPlaysARewardedVideoAndTheRunContinuesWhereItWasLost) {
    StartFromTheMenu();
    // Lets the player settle after the start, since its position is later compared to within 0.01.
    engine.StepSeconds(1.0);
    GameObject* player = GameObject::FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    // Kept as a raw pointer for a comparison of identity: a revive must keep this very spawner,
    // where a retry would build another.
    GameObject* level = gc->SpawnerInst.Get();
    const int levelNumber = gc->currentLevel;
    GameManager::Instance().GameLoose(HalvaneInteractive::Portico::LossCause::Blades);
    // Read right after the loss and before any step, so this is the exact place where the run
    // ended.
    const Engine::Vector3 lostAt = player->GetTransform().Position();
    ASSERT_TRUE(engine.StepUntil([&] { return gc->GameLooseDialogue->ActiveInHierarchy(); }, gc->GameLooseDelay + 1.0));
    ASSERT_TRUE(gc->ReviveButton->GetGameObject().ActiveSelf()) << "a rewarded video is available";

    ASSERT_TRUE(Tap(gc->ReviveButton.Get()));
    // Tapping must bring up the rewarded kind of ad; another kind would end without the reward
    // that revives the player.
    ASSERT_EQ(AdNetworkSDK::AdNetwork::ShownAd(), AdNetworkSDK::AdNetwork::Shown::Rewarded);
    EXPECT_TRUE(gc->GameEnded) << "nothing continues before the reward";
    // Headless the video plays its countdown and closes itself with the reward.
    ASSERT_TRUE(engine.StepUntil([&] { return !gc->GameEnded; }, AdNetworkSDK::AdNetwork::Settings().RewardedSeconds + 2));

    EXPECT_FALSE(gc->GameLooseDialogue->ActiveInHierarchy());
    // The button is gone after use, so the revive is not offered again while the run goes on.
    EXPECT_FALSE(gc->ReviveButton->GetGameObject().ActiveSelf());
    EXPECT_EQ(gc->SpawnerInst.Get(), level) << "the same level instance plays on, not a restart";
    EXPECT_EQ(gc->currentLevel, levelNumber);
    EXPECT_LT((player->GetTransform().Position() - lostAt).Magnitude(), 0.01f) << "the player is where it was lost";
    auto* rig = player->GetComponent<FirstPersonController>();
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(rig->Enabled()) << "the player has control again";
}

TEST_F(ShippedPanelTest, AReviveWhoseVideoIsClosedBeforeItsRewardLeavesTheRunLost) {
    StartFromTheMenu();
    GameManager::Instance().GameLoose(HalvaneInteractive::Portico::LossCause::Blades);
    ASSERT_TRUE(engine.StepUntil([&] { return gc->GameLooseDialogue->ActiveInHierarchy(); }, gc->GameLooseDelay + 1.0));
    ASSERT_TRUE(Tap(gc->ReviveButton.Get()));
    // A true result also proves that an ad was showing. Closing it this early skips the reward
    // that the previous test waits for.
    ASSERT_TRUE(AdNetworkSDK::AdNetwork::PressClose());
    // Leaves time for a late callback, which must not revive the player either.
    engine.StepSeconds(1.0);
    EXPECT_TRUE(gc->GameEnded);
    EXPECT_TRUE(gc->GameLooseDialogue->ActiveInHierarchy());
}

}  // namespace
