// The level run: start, score, sub-level display, pause, menu and replay. The end of a run (win,
// loss, rewards, revive, rating prompt) is in PTK_GamePlayOutcome.cpp.
#include "Portico/PTK_GamePlay.h"

#include <algorithm>
#include <string>

#include "Portico/Dialogs.h"
#include "Portico/PTKSettings.h"
#include "Portico/PTK_InterfaceController.h"
#include "Portico/PTK_SFXController.h"
#include "Portico/PlayerRig.h"
#include "Portico/PorticoStartup.h"
#include "Portico/SaveData.h"
#include "Tollgate/AdsManager.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Core/Runtime.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Time/Time.h"
#include "plugins/NativeServices/NativeBinding.h"
#include "shared/SharedUtils.h"

namespace HalvaneInteractive::Portico::GamePlay {

namespace {

using Shared::PlacementNames;
using Shared::SharedUtils;
using Tollgate::AdsManager;

void ResetOnTeardown() { PTK_GamePlay::RewardVideoCheck = nullptr; }

// Does nothing for an unset or destroyed object, so scene fields can be left unassigned.
void SetActive(const Engine::Handle<Engine::GameObject>& object, bool on) {
    if (Engine::GameObject* o = object.Get()) o->SetActive(on);
}

}  // namespace

// A check left behind by one engine run (a test's) must not answer for the next.
const Engine::Subsystem PTK_GamePlaySubsystem{"PTK_GamePlay", nullptr, &ResetOnTeardown};

// The strings are the names that scene files and PTK_ButtonAction use. Renaming one compiles but
// breaks the wiring that refers to it. The cast on GameLoose picks the overload without arguments.
void PTK_GamePlay::DescribeFields(Engine::FieldList<PTK_GamePlay>& f) {
    f.Field("DeactivateOnStart", &PTK_GamePlay::DeactivateOnStart)
        .Field("Players", &PTK_GamePlay::Players)
        .Field("RandomSpawn", &PTK_GamePlay::RandomSpawn)
        .Field("SpawnPoints", &PTK_GamePlay::SpawnPoints)
        .Field("DebugStartPlayer", &PTK_GamePlay::DebugStartPlayer)
        .Field("StartPlayer", &PTK_GamePlay::StartPlayer)
        .Field("GameTime", &PTK_GamePlay::GameTime)
        .Field("EnableStartCounter", &PTK_GamePlay::EnableStartCounter)
        .Field("EnableScoring", &PTK_GamePlay::EnableScoring)
        .Field("EnableSublevelSystem", &PTK_GamePlay::EnableSublevelSystem)
        .Field("TotalSubLevels", &PTK_GamePlay::TotalSubLevels)
        .Field("EnableRewardSystem", &PTK_GamePlay::EnableRewardSystem)
        .Field("GameReward", &PTK_GamePlay::GameReward)
        .Field("EnableReviveSystem", &PTK_GamePlay::EnableReviveSystem)
        .Field("ReviveCountdown", &PTK_GamePlay::ReviveCountdown)
        .Field("RateCounter", &PTK_GamePlay::RateCounter)
        .Field("FirstRateDisplayInterval", &PTK_GamePlay::FirstRateDisplayInterval)
        .Field("AfterRatingDisplayInterval", &PTK_GamePlay::AfterRatingDisplayInterval)
        .Field("GameWinDelay", &PTK_GamePlay::GameWinDelay)
        .Field("GameLooseDelay", &PTK_GamePlay::GameLooseDelay)
        .Field("LevelWinCounter", &PTK_GamePlay::LevelWinCounter)
        .Field("LevelLooseCounter", &PTK_GamePlay::LevelLooseCounter)
        .Field("ScorePanel", &PTK_GamePlay::ScorePanel)
        .Field("ScoreText", &PTK_GamePlay::ScoreText)
        .Field("SubLevelPanel", &PTK_GamePlay::SubLevelPanel)
        .Field("SubCurrentLevel", &PTK_GamePlay::SubCurrentLevel)
        .Field("SubNextLevel", &PTK_GamePlay::SubNextLevel)
        .Field("SubLevelProgress", &PTK_GamePlay::SubLevelProgress)
        .Field("StartCounterObject", &PTK_GamePlay::StartCounterObject)
        .Field("StartCounterText", &PTK_GamePlay::StartCounterText)
        .Field("PauseDialogue", &PTK_GamePlay::PauseDialogue)
        .Field("ExitDialogue", &PTK_GamePlay::ExitDialogue)
        .Field("RewardPanel", &PTK_GamePlay::RewardPanel)
        .Field("RewardText", &PTK_GamePlay::RewardText)
        .Field("GameWinDialogue", &PTK_GamePlay::GameWinDialogue)
        .Field("GameWinTitleObject", &PTK_GamePlay::GameWinTitleObject)
        .Field("SubLevelWinTitleObject", &PTK_GamePlay::SubLevelWinTitleObject)
        .Field("GameWinMenuButton", &PTK_GamePlay::GameWinMenuButton)
        .Field("GameWinNextButton", &PTK_GamePlay::GameWinNextButton)
        .Field("GameLooseDialogue", &PTK_GamePlay::GameLooseDialogue)
        .Field("GuardLossTitleObject", &PTK_GamePlay::GuardLossTitleObject)
        .Field("BladesLossTitleObject", &PTK_GamePlay::BladesLossTitleObject)
        .Field("BladesLossEffect", &PTK_GamePlay::BladesLossEffect)
        .Field("ReviveButton", &PTK_GamePlay::ReviveButton)
        .Field("ReviveFill", &PTK_GamePlay::ReviveFill)
        .Field("LevelSpawner", &PTK_GamePlay::LevelSpawner)
        .Field("PlayerRef", &PTK_GamePlay::PlayerRef)
        .Field("ControllsDemo", &PTK_GamePlay::ControllsDemo)
        .Field("ControlsDemoOnFirstLevelOnly", &PTK_GamePlay::ControlsDemoOnFirstLevelOnly)
        .Method("PauseGame", &PTK_GamePlay::PauseGame)
        .Method("ResumeGame", &PTK_GamePlay::ResumeGame)
        .Method("LoadMainMenu", &PTK_GamePlay::LoadMainMenu)
        .Method("ReloadGame", &PTK_GamePlay::ReloadGame)
        .Method("Revive", &PTK_GamePlay::Revive)
        .Method("OpenExitDialogue", &PTK_GamePlay::OpenExitDialogue)
        .Method("CloseExitDialogue", &PTK_GamePlay::CloseExitDialogue)
        .Method("StartCounter", &PTK_GamePlay::StartCounter)
        .Method("GameWin", &PTK_GamePlay::GameWin)
        .Method("GameLoose", static_cast<void (PTK_GamePlay::*)()>(&PTK_GamePlay::GameLoose))
        .Method("UpdateScore", &PTK_GamePlay::UpdateScore)
        .Method("UpdateSubLevelUI", &PTK_GamePlay::UpdateSubLevelUI);
}

PTK_GamePlay* PTK_GamePlay::Registered() {
    // Asking must not create the manager (and its service objects) as a side effect.
    if (!GameManager::Exists()) return nullptr;
    // Null as well when the manager has no controller or holds one of another type.
    return dynamic_cast<PTK_GamePlay*>(GameManager::Instance().Controller());
}

// Each activation of the panel is a new run, which is why ReloadGame can replay by switching the
// panel off and on. OnDisable is the counterpart that ends the run.
void PTK_GamePlay::OnEnable() {
    InitializeAds();
    GameManager& gm = GameManager::Instance();
    // InitializeGame raises the event at once, so InitializeController runs inside this call.
    gm.OnGameInitialized.Add(this, &PTK_GamePlay::InitializeController);
    gm.InitializeGame();
    gm.InitializeGC();
    AdsManager::HideBanner();
    SwitchToGamePlayMusic();
    // The level is current here because InitializeVariables has already run inside InitializeGame.
    // Placed above that call, both events would report the level of the previous run.
    AdsManager::LevelStartEvent(currentLevel);
    AdsManager::SceneLoadEvent("GamePlay", currentLevel);
    NativeServices::NativeBinding::RateMyApp().OnRateUsPressed.Add(this, &PTK_GamePlay::UserRatedApp);
    // Follows InitializeController, so level, sub-level and character are already set when the
    // spawner is built.
    InstantiateSpawner();
    Engine::Trace::Write("run_start", {{"level", currentLevel}, {"sublevel", currentSublevel}, {"character", currentPlayer}});
}

void PTK_GamePlay::OnDisable() {
    // Deactivating the panel stops the routines anyway; disabling only the component must end
    // the run just as completely, or a pending dialog would open over the next one.
    StopAllRoutines();
    NativeServices::NativeBinding::RateMyApp().OnRateUsPressed.Remove(this, &PTK_GamePlay::UserRatedApp);
    // The spawner belongs to one run. Left alive, it would still be there while another panel is
    // shown.
    if (Engine::GameObject* spawner = SpawnerInst.Get()) Engine::Destroy(spawner);
    SpawnerInst.Reset();
}

void PTK_GamePlay::InitializeAds() {
    // These are copies taken at the start of a run, so placements replaced by the project-data
    // sync during a run count from the next one. An absent placement stays empty and is reported
    // by ShowPlacementAd when it is needed.
    pausePlacement = PTKSettings::GetPlacementByName(PlacementNames::PauseScreen);
    levelWinPlacement = PTKSettings::GetPlacementByName(PlacementNames::LevelComplete);
    levelFailedPlacement = PTKSettings::GetPlacementByName(PlacementNames::LevelFailed);
}

void PTK_GamePlay::InitializeController() {
    // Removes itself first, so it serves one raise per run. OnEnable adds it again, and a listener
    // left behind would reset score and dialogs on a later raise.
    GameManager::Instance().OnGameInitialized.Remove(this, &PTK_GamePlay::InitializeController);
    // The order matters: InitializeUI draws the score, level and sub-level set here, and
    // ActivatePlayer uses the character index.
    InitializeVariables();
    InitializeUI();
    ActivatePlayer();
    // The player is not placed here: the level spawner moves the rig to the level template's
    // spawn point when it builds (RandomSpawn and SpawnPoints are carried for authoring only).
}

void PTK_GamePlay::InitializeVariables() {
    GameManager& gm = GameManager::Instance();
    gm.Score = 0;
    startCounter = StartCounterFrom;
    rewardAmount = 0;
    // Clearing this lets UpdateRunProgress move the bar again and lets the back button pause the
    // run.
    GameEnded = false;
    const SaveData* save = SaveData::Instance.get();
    // Without a loaded save the run starts at level 1, sub-level 0.
    currentSublevel = save ? save->SubLevel : 0;
    currentLevel = save ? save->Level : 1;
    currentPlayer = gm.CurrentPlayer;
}

void PTK_GamePlay::InitializeUI() {
    // Scene objects keep their state from one run to the next, so whatever the last run left open
    // is closed before this one shows anything.
    for (const auto* object : {&PauseDialogue, &ExitDialogue, &GameLooseDialogue, &GameWinDialogue, &RewardPanel,
                               &GameWinTitleObject, &SubLevelWinTitleObject, &BladesLossEffect})
        SetActive(*object, false);
    if (Engine::UI::Button* revive = ReviveButton.Get()) revive->GetGameObject().SetActive(false);

    // The menu button is shown in both modes, so the win dialog keeps a way out where the next
    // button is hidden.
    if (EnableSublevelSystem) {
        UpdateSubLevelUI();
        SetActive(SubLevelPanel, true);
        SetActive(GameWinMenuButton, true);
        SetActive(GameWinNextButton, true);
    } else {
        SetActive(SubLevelPanel, false);
        SetActive(GameWinNextButton, false);
        SetActive(GameWinMenuButton, true);
    }

    // With the first-level option on, level 1 gets the demo and level 2 goes to the other branch;
    // with it off, the level does not matter. Only the controls demo starts here: the countdown
    // waits for a call to StartCounter.
    if (EnableStartCounter && (!ControlsDemoOnFirstLevelOnly || currentLevel <= 1)) {
        StartControlsDemo();
    } else {
        if (!EnableStartCounter) SetActive(StartCounterObject, false);
        // An overlay authored visible, or left up by a run that ended during its demo, would
        // otherwise cover the whole run.
        SetActive(ControllsDemo, false);
    }

    SetActive(ScorePanel, EnableScoring);
    // The score was reset with the run; the label would otherwise keep the last run's value
    // until the first point is scored.
    UpdateScore();
}

void PTK_GamePlay::ActivatePlayer() {
    if (Players.empty()) {
        SharedUtils::ShowError_PTK(NoPlayersError);
    } else {
        // With the switch off, the other characters keep the visibility they already have.
        if (DeactivateOnStart)
            for (const PlayerAttributes& player : Players) SetActive(player.PlayerObject, false);
        // With three entries, 0 to 2 pass, while -1 and 3 go to the error branch. That branch also
        // clears the handle, so the character of an earlier run does not stay the current one.
        if (currentPlayer >= 0 && static_cast<size_t>(currentPlayer) < Players.size()) {
            currentPlayerObj = Players[static_cast<size_t>(currentPlayer)].PlayerObject;
            if (Engine::GameObject* chosen = currentPlayerObj.Get())
                chosen->SetActive(true);
            else
                SharedUtils::ShowWarning_PTK("Character " + std::to_string(currentPlayer) + " has no object assigned");
        } else {
            // Player selection only stores valid indices; anything else is a content or save
            // fault, and indexing with it would read past the list.
            currentPlayerObj.Reset();
            SharedUtils::ShowError_PTK("Character " + std::to_string(currentPlayer) + " is not in Players (" +
                                       std::to_string(Players.size()) + " assigned)");
        }
    }
    // Reached after the error branches too, so the rig gets its controls even when no character
    // could be shown.
    if (IPlayerRig* rig = PlayerRig()) {
        rig->SetPlayerControl(true);
        rig->SetCharacter(GameManager::Instance().CurrentPlayer);
    }
}

// Looks the rig up on each call instead of caching it. A missing object and an object without the
// interface both give null with a warning of their own, so callers must test the result.
IPlayerRig* PTK_GamePlay::PlayerRig() const {
    Engine::GameObject* object = PlayerRef.Get();
    if (!object) {
        SharedUtils::ShowWarning_PTK("PTK_GamePlay: no player rig (PlayerRef) assigned");
        return nullptr;
    }
    IPlayerRig* rig = object->GetComponent<IPlayerRig>();
    if (!rig) SharedUtils::ShowWarning_PTK("PTK_GamePlay: the player rig '" + object->Name() + "' has no controls");
    return rig;
}

void PTK_GamePlay::SetPlayerControl(bool on) {
    if (IPlayerRig* rig = PlayerRig()) rig->SetPlayerControl(on);
}

void PTK_GamePlay::SwitchToGamePlayMusic() {
    // This check stands in for a null test: the instance fetched next is used directly.
    if (!GameManager::Instance().IsSFXControllerAvailable()) return;
    PTK_SFXController* sfx = PTK_SFXController::Instance();
    sfx->Initialized = false;
    // Started on the audio controller so the fade outlives this panel if it is switched away.
    sfx->StartRoutine(sfx->FadeSwitchAudio(sfx->SoundFadeDuration, PTK_SFXController::FadeType::Out, sfx->GamePlayMusic));
}

void PTK_GamePlay::InstantiateSpawner() {
    if (Engine::GameObject* stale = SpawnerInst.Get()) Engine::Destroy(stale);
    SpawnerInst.Reset();
    if (LevelSpawner)
        SpawnerInst = Engine::Instantiate(*LevelSpawner, Engine::Vector3::Zero(), Engine::Quaternion::Identity(),
                                          &GetTransform());
    // Testing the built instance, not the template, covers both failures at once: no template
    // assigned, and a template that could not be built. Only the message differs.
    if (SpawnerInst.Get()) return;
    const std::string error = LevelSpawner ? "PTK_GamePlay: the level spawner template could not be built"
                                           : "PTK_GamePlay: no level spawner template (LevelSpawner) assigned";
    SharedUtils::ShowError_PTK(error);
    // A run without a level can never be won or lost: an unattended run stops on this.
    Engine::Trace::Write("level_failed", {{"error", error}});
}

void PTK_GamePlay::UpdateScore() {
    // The score lives in GameManager and is not polled here, so this has to be called after each
    // change for the label to follow.
    if (Engine::UI::Text* label = ScoreText.Get()) label->SetText(std::to_string(GameManager::Instance().Score));
}

void PTK_GamePlay::UpdateSubLevelUI() {
    // Prefers the level in the save as it is now over the one taken at the start of the run, so
    // the labels follow a save that has moved on. The progress bar below uses the run's own
    // sub-level.
    const int level = SaveData::Instance ? SaveData::Instance->Level : currentLevel;
    if (Engine::UI::Text* label = SubCurrentLevel.Get()) label->SetText(std::to_string(level));
    // Widened before adding, as the largest int plus one would overflow.
    if (Engine::UI::Text* label = SubNextLevel.Get()) label->SetText(std::to_string(static_cast<long long>(level) + 1));
    // Sub-level 2 of 5 fills 0.4 of the bar. A total of 0 or less gives an empty bar instead of a
    // division by zero.
    if (Engine::UI::Image* bar = SubLevelProgress.Get())
        bar->SetFillAmount(TotalSubLevels > 0 ? static_cast<float>(currentSublevel) / static_cast<float>(TotalSubLevels)
                                              : 0.0f);
}

// Adds the part of the current sub-level already covered to the whole ones before it: sub-level 2
// of 4 at fraction 0.5 gives 2.5 / 4 = 0.625. A fraction outside 0 to 1 is clamped first, and the
// result is capped at a full bar, so 4.5 / 4 shows as 1. Once the run has ended the bar keeps its
// last value.
void PTK_GamePlay::UpdateRunProgress(float fraction) {
    Engine::UI::Image* bar = SubLevelProgress.Get();
    if (!bar || TotalSubLevels <= 0 || GameEnded) return;
    const float done = static_cast<float>(currentSublevel) + std::clamp(fraction, 0.0f, 1.0f);
    bar->SetFillAmount(std::min(done / static_cast<float>(TotalSubLevels), 1.0f));
}

void PTK_GamePlay::OverrideRewardsValue(int rewardVal) {
    // Changes the label alone; rewardAmount is left as it is.
    if (Engine::UI::Text* label = RewardText.Get()) label->SetText(std::to_string(rewardVal));
}

void PTK_GamePlay::PauseGame() {
    // A missing placement only logs a warning, and the pause goes ahead.
    ShowPlacementAd(pausePlacement, "PauseScreen");
    ButtonPressedSFX();
    ShowDialog(PauseDialogue.Get());
    if (GameManager::Instance().IsSFXControllerAvailable()) PTK_SFXController::Instance()->PauseMusicLoop();
    // Slows game time rather than stopping it. At the default of 0.01, one second of scaled
    // waiting takes 100 real seconds. ResumeGame has to set the normal scale again.
    Engine::Time::SetTimeScale(PTKSettings::GetPauseTimeScale());
}

// Undoes the time scale, dialog and music changes of PauseGame. It does not touch the leave
// question, which has its own close method.
void PTK_GamePlay::ResumeGame() {
    Engine::Time::SetTimeScale(PTKSettings::GetDefaultTimeScale());
    ButtonPressedSFX();
    SetActive(PauseDialogue, false);
    if (GameManager::Instance().IsSFXControllerAvailable()) PTK_SFXController::Instance()->ResumMusicLoop();
}

void PTK_GamePlay::LoadMainMenu() {
    PTK_InterfaceController* panels = PTK_InterfaceController::Instance();
    if (!panels) {
        SharedUtils::ShowWarning_PTK("PTK_GamePlay: no interface controller; cannot switch to the main menu");
        return;
    }
    // Leaving the panel also ends the run: its OnDisable stops the routines and destroys the
    // spawner.
    panels->ToggleGameObjects(panels->GamePlay.Get(), panels->MainMenu.Get());
}

void PTK_GamePlay::ReloadGame() {
    PTK_InterfaceController* panels = PTK_InterfaceController::Instance();
    if (!panels) {
        // A scene without the panel switch (a test or fixture scene): restart the run in place,
        // as the switch would, so the replay button still replays.
        SharedUtils::ShowWarning_PTK("PTK_GamePlay: no interface controller; restarting the run in place");
        // Replay can be asked for while paused. Without this the new run would start at the pause
        // scale and crawl.
        Engine::Time::SetTimeScale(PTKSettings::GetDefaultTimeScale());
        Engine::GameObject& panel = GetGameObject();
        // Off and then on runs OnDisable and OnEnable in turn, so the old run is torn down before
        // the new one is set up.
        panel.SetActive(false);
        panel.SetActive(true);
        return;
    }
    // The same panel is given as the one to leave and the one to open, which makes the switch a
    // restart.
    panels->ToggleGameObjects(panels->GamePlay.Get(), panels->GamePlay.Get());
}

// Neither this method nor CloseExitDialogue sets the time scale, so a run that was paused beneath
// the question is still paused after it closes.
void PTK_GamePlay::OpenExitDialogue() {
    ButtonPressedSFX();
    ShowDialog(ExitDialogue.Get());
}

void PTK_GamePlay::CloseExitDialogue() {
    ButtonPressedSFX();
    SetActive(ExitDialogue, false);
}

void PTK_GamePlay::ButtonPressedSFX() {
    if (GameManager::Instance().IsSFXControllerAvailable())
        PTK_SFXController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
}

// The full qualification reaches the free function of the same name. Unqualified, the call would
// find this member and recurse without end.
void PTK_GamePlay::ShowDialog(Engine::GameObject* dialog) { HalvaneInteractive::Portico::ShowDialog(dialog); }

// The name is only for the warning text; which ad is shown depends on the placement itself.
void PTK_GamePlay::ShowPlacementAd(const std::optional<Shared::AdPlacements>& placement, const char* placementName) {
    if (placement)
        AdsManager::ShowAds(*placement);
    else
        SharedUtils::ShowWarning_PTK(std::string("Placement not defined for ") + placementName + " in PTKSettings !");
}

void PTK_GamePlay::StartControlsDemo() {
    // Both the run start and the end of the countdown can ask for the demo. Without the stop, the
    // earlier routine would hide the overlay while the later one is still showing it.
    StopRoutine(controlsDemoRoutine);
    if (!ControllsDemo) return;
    controlsDemoRoutine = StartRoutine(ControlsDemoRoutine());
}

Engine::Routine PTK_GamePlay::ControlsDemoRoutine() {
    SetActive(ControllsDemo, true);
    // Waits in scaled time, so pausing the run stretches the demo as well, unlike the countdown,
    // which runs in real time.
    co_await Engine::WaitForSeconds(ControlsDemoSeconds);
    SetActive(ControllsDemo, false);
}

void PTK_GamePlay::StartCounter() {
    // A second call starts the count over. Two routines side by side would both lower
    // startCounter, so numbers would be skipped and the end value could be missed.
    StopRoutine(counterRoutine);
    counterRoutine = StartRoutine(CounterRoutine());
}

Engine::Routine PTK_GamePlay::CounterRoutine() {
    startCounter = StartCounterFrom;
    // The run start hides the countdown when the start counter is off; a countdown asked for
    // anyway must be seen.
    SetActive(StartCounterObject, true);
    if (Engine::UI::Text* label = StartCounterText.Get()) label->SetText(std::to_string(startCounter));
    // Starting from 3, the label shows 3, 2, 1 and then the go text, each for one second. After
    // the go text's second the counter drops to -1, which ends the loop.
    while (startCounter != -1) {
        // Real time keeps the count at one step a second whatever the time scale is.
        co_await Engine::WaitForSecondsRealtime(1.0);
        // The old value is what was on display during the wait just finished, so 0 means the go
        // text has had its second.
        const int old = startCounter--;
        if (old != 0) {
            if (Engine::UI::Text* label = StartCounterText.Get())
                label->SetText(startCounter == 0 ? std::string(StartCounterGo) : std::to_string(startCounter));
        } else {
            // Last step of the count: the number is hidden before the controls demo opens, and the
            // manager is told of the end after both.
            SetActive(StartCounterObject, false);
            StartControlsDemo();
            GameManager::Instance().StartCounterComplete();
        }
    }
}

}  // namespace HalvaneInteractive::Portico::GamePlay
