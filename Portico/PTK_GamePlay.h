#pragma once
// The kit's gameplay controller: one component on the play scene's gameplay panel. A level run
// starts every time the panel is shown and ends when it is hidden (the interface controller
// switches it; ReloadGame hides and shows it again). At the start the controller reads the level,
// sub-level and chosen character, resets its dialogs, activates the character and the player
// rig, switches to the gameplay music, reports the level start to the ads layer and instantiates
// the level spawner, which builds the level. During the run it shows the score and the sub-level
// progress and serves the pause, resume, menu and replay buttons. The run ends with GameWin or
// GameLoose (the first of them counts): the player is frozen, the outcome dialog opens after its
// delay, coins are credited and saved, sub-levels and the level number advance on wins, the
// rating prompt and the win/loss ads come on their periods, and a loss may offer a revive.
//
//   GameManager::Instance().GameWin();                   // the level's goal trigger
//   GameManager::Instance().GameLoose(LossCause::Guard);  // a guard that busted the player
//
// Hiding the panel destroys the spawner and the level with it. The win and loss counters and the
// first-rating flag live as long as the component; everything persistent goes through SaveData.
//
// Trace events: "run_start" (level, sublevel, character), "win" (level, sublevel), "loss"
// (level, cause "blades" or "guard"), "coins" (amount, balance), "dialog" (name: the dialog
// object's name) for the pause, exit, win and loss dialogs. The rating prompt writes its own
// "rating_prompt" line when asked.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Portico/GameManager.h"
#include "Portico/PlayerAttributes.h"
#include "Portico/PlayerRig.h"
#include "Portico/RewardData.h"
#include "engine/Content/FieldList.h"
#include "engine/Content/Template.h"
#include "engine/Routines/Routine.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "shared/AdPlacements.h"

namespace HalvaneInteractive::Portico::GamePlay {

class PTK_GamePlay : public Engine::Component, public IGameplayController {
public:
    using LossCause = Portico::LossCause;

    // Logged when the character list is empty.
    static constexpr const char* NoPlayersError = "No Players have been assigned in the inspector !";
    // Seconds of game time the controls demo stays up.
    static constexpr float ControlsDemoSeconds = 4.0f;
    // First value of the start countdown.
    static constexpr std::int32_t StartCounterFrom = 3;
    // What the countdown shows at its last step.
    static constexpr const char* StartCounterGo = "GO";

    // Deactivate every character object before activating the chosen one (authored).
    bool DeactivateOnStart = false;
    // The characters, index = GameManager::CurrentPlayer (authored).
    std::vector<PlayerAttributes> Players;
    // Authoring switch for spawn points; the player is placed by the level, not from it.
    bool RandomSpawn = false;
    // Authored spawn transforms (their objects); the player is not placed from them.
    std::vector<Engine::Handle<Engine::GameObject>> SpawnPoints;
    // Authoring switch; nothing reads it.
    bool DebugStartPlayer = false;
    // Authoring value; nothing reads it.
    std::int32_t StartPlayer = 0;
    // Level time budget in seconds; no timer reads it.
    std::int32_t GameTime = 0;
    // Run the controls demo at the start of a run (authored).
    bool EnableStartCounter = false;
    // Show the score panel (authored).
    bool EnableScoring = false;
    // A level consists of TotalSubLevels sub-levels (authored).
    bool EnableSublevelSystem = false;
    // Sub-levels per level.
    std::int32_t TotalSubLevels = 3;
    // Coins are credited at the end of a run (authored).
    bool EnableRewardSystem = false;
    // Reward settings (authored).
    RewardData GameReward;
    // The first rating prompt of this application run has been shown.
    bool firstReviewAsked = false;
    // Offer the revive button on a loss when a rewarded video is available (authored).
    bool EnableReviveSystem = false;
    // Revive offer length in seconds (authored).
    std::int32_t ReviveCountdown = 0;
    // Rating-prompt period in finished runs before the user has rated; 0 never asks (authored).
    std::int32_t RateCounter = 0;
    // Finished runs before the first rating prompt of an application run.
    std::int32_t FirstRateDisplayInterval = 2;
    // Rating-prompt period stored once the user has chosen to rate.
    std::int32_t AfterRatingDisplayInterval = 10;
    // Seconds of game time before the win dialog (authored).
    float GameWinDelay = 0;
    // Seconds of game time before the loss dialog (authored).
    float GameLooseDelay = 0;
    // Win ad period: the 1st, (1 + n)th, ... win of the application run shows the ad.
    std::int32_t LevelWinCounter = 3;
    // Loss ad period, as for wins.
    std::int32_t LevelLooseCounter = 3;
    // Score display (authored).
    Engine::Handle<Engine::GameObject> ScorePanel;
    // Score value label (authored).
    Engine::Handle<Engine::UI::Text> ScoreText;
    // Sub-level progress display (authored).
    Engine::Handle<Engine::GameObject> SubLevelPanel;
    // Current level number label (authored).
    Engine::Handle<Engine::UI::Text> SubCurrentLevel;
    // Next level number label (authored).
    Engine::Handle<Engine::UI::Text> SubNextLevel;
    // Sub-level progress bar, a filled image (authored).
    Engine::Handle<Engine::UI::Image> SubLevelProgress;
    // Countdown display (authored).
    Engine::Handle<Engine::GameObject> StartCounterObject;
    // Countdown value label (authored).
    Engine::Handle<Engine::UI::Text> StartCounterText;
    // Pause dialog (authored).
    Engine::Handle<Engine::GameObject> PauseDialogue;
    // Exit-confirmation dialog, hidden at run start (authored).
    Engine::Handle<Engine::GameObject> ExitDialogue;
    // Reward display (authored).
    Engine::Handle<Engine::GameObject> RewardPanel;
    // Reward amount label (authored).
    Engine::Handle<Engine::UI::Text> RewardText;
    // Win dialog (authored).
    Engine::Handle<Engine::GameObject> GameWinDialogue;
    // Win title when a whole level is won (authored).
    Engine::Handle<Engine::GameObject> GameWinTitleObject;
    // Win title when a sub-level is won (authored).
    Engine::Handle<Engine::GameObject> SubLevelWinTitleObject;
    // Win dialog's menu button (authored).
    Engine::Handle<Engine::GameObject> GameWinMenuButton;
    // Win dialog's next button (authored).
    Engine::Handle<Engine::GameObject> GameWinNextButton;
    // Loss dialog (authored).
    Engine::Handle<Engine::GameObject> GameLooseDialogue;
    // The loss dialog's title and message for a guard's bust, and for the blades (authored;
    // the one for the run's loss cause is shown, the other hidden).
    Engine::Handle<Engine::GameObject> GuardLossTitleObject;
    Engine::Handle<Engine::GameObject> BladesLossTitleObject;
    // Shown over the HUD from a loss to the blades until the run ends (authored).
    Engine::Handle<Engine::GameObject> BladesLossEffect;
    // Revive offer; its object is shown and hidden (authored; its action is authored with it).
    Engine::Handle<Engine::UI::Button> ReviveButton;
    // Revive countdown ring, a filled image (authored).
    Engine::Handle<Engine::UI::Image> ReviveFill;
    // The activated character object of this run.
    Engine::Handle<Engine::GameObject> currentPlayerObj;
    // Chosen character index of this run.
    std::int32_t currentPlayer = 0;
    // Level number of this run (SaveData::Level at run start).
    std::int32_t currentLevel = 0;
    // Countdown value.
    std::int32_t startCounter = StartCounterFrom;
    // Sub-levels completed in the current level.
    std::int32_t currentSublevel = 0;
    // Revive countdown value.
    std::int32_t reviveCounter = 0;
    // Coins credited by this run.
    std::int32_t rewardAmount = 0;
    // Wins since the component was created.
    std::int32_t currentWinCounter = 0;
    // Losses since the component was created.
    std::int32_t currentLooseCounter = 0;
    // This run has been won or lost.
    bool GameEnded = false;
    // Placement of PauseScreen; empty when the kit settings define none.
    std::optional<Shared::AdPlacements> pausePlacement;
    // Placement of LevelComplete; empty when the kit settings define none.
    std::optional<Shared::AdPlacements> levelWinPlacement;
    // Placement of LevelFailed; empty when the kit settings define none.
    std::optional<Shared::AdPlacements> levelFailedPlacement;
    // The level spawner template (authored).
    std::shared_ptr<Engine::Template> LevelSpawner;
    // The spawner instance of the current run (a child of this object); empty between runs.
    Engine::Handle<Engine::GameObject> SpawnerInst;
    // The player rig: the object with the character capsule and the component implementing
    // IPlayerRig (authored).
    Engine::Handle<Engine::GameObject> PlayerRef;
    // Controls tutorial overlay (authored).
    Engine::Handle<Engine::GameObject> ControllsDemo;
    // The controls tutorial shows on level 1 only; later levels start without it (authored).
    bool ControlsDemoOnFirstLevelOnly = false;

    // Asked on a loss whether a revive can be offered; empty (the default) asks
    // AdsManager::IsRewardVideoAvailable(). Set by a product with its own rewarded flow, or by
    // tests; cleared at engine teardown.
    static inline std::function<bool()> RewardVideoCheck;

    // The controller registered with the game manager (GameManager::GC), or null.
    static PTK_GamePlay* Registered();

    // Ends the run as won; only the first GameWin or GameLoose of a run has an effect, and none
    // while no run is in progress (the controller disabled or its panel hidden).
    void GameWin() override;
    // Ends the run as lost from an authored button; the trace records it as the level's own
    // hazard ("blades"), the only cause that is not a guard.
    void GameLoose();
    // Ends the run as lost by `cause`; the same first-outcome and no-run rules as GameWin.
    void GameLoose(LossCause cause) override;
    // GameEnded, for the level's guards.
    bool IsGameEnded() const override { return GameEnded; }
    // ScoreText shows GameManager::Score.
    void UpdateScore() override;
    // SubCurrentLevel shows the saved level, SubNextLevel the one after, the bar is filled to
    // currentSublevel / TotalSubLevels (empty when TotalSubLevels is not above 0).
    void UpdateSubLevelUI();
    // RewardText shows `rewardVal`; the coin balance is not touched.
    void OverrideRewardsValue(int rewardVal) override;
    // The level bar between its marks: the sub-levels completed plus `fraction` (clamped to
    // [0, 1]) of the one being played, over TotalSubLevels. UpdateSubLevelUI (run start, win)
    // sets it back to the completed sub-levels alone.
    void UpdateRunProgress(float fraction) override;
    // Shows the pause ad and the pause dialog, pauses the music and slows game time to the kit's
    // pause time scale. Pair with ResumeGame.
    void PauseGame();
    // Back to the default time scale; hides the pause dialog and resumes the music.
    void ResumeGame();
    // Leaves the run for the main menu (through the interface controller).
    void LoadMainMenu();
    // Ends the run and starts a new one at the current save state (hides and shows the panel).
    void ReloadGame();
    // The loss dialog's revive button: plays a rewarded video; when its reward is granted the
    // lost run continues where it ended (ContinueRun). Nothing when no run is lost.
    void Revive();
    // Continues the lost run: the loss dialog closes, the player gets control back where it was
    // lost, GameManager::OnRunContinued is raised; traced as "revive".
    void ContinueRun();
    // Shows the exit-confirmation dialog.
    void OpenExitDialogue();
    // Hides the exit-confirmation dialog.
    void CloseExitDialogue();
    // Starts the 3-2-1-GO countdown on StartCounterText; at its end the countdown object closes,
    // the controls demo starts and GameManager::StartCounterComplete() is called. The run start
    // does not start it.
    void StartCounter();
    // Handler of the rating prompt's rate-us-pressed event (subscribed while enabled): stores
    // AfterRatingDisplayInterval as the saved rating period and saves.
    void UserRatedApp();

    // Run start (see the file comment).
    void OnEnable() override;
    // Run end: stops the run's routines, unsubscribes from the rating prompt and destroys the
    // spawner with its level.
    void OnDisable() override;
    // No per-frame work: everything happens in handlers and routines.
    bool WantsUpdate() const override { return false; }

    // Authored fields (the "authored" ones above, the periods and intervals with their defaults,
    // and the reward settings); methods buttons may call: PauseGame, ResumeGame, LoadMainMenu,
    // ReloadGame, OpenExitDialogue, CloseExitDialogue, StartCounter, GameWin, GameLoose,
    // UpdateScore, UpdateSubLevelUI.
    static void DescribeFields(Engine::FieldList<PTK_GamePlay>& f);

private:
    void InitializeAds();
    void InitializeController();
    void InitializeVariables();
    void InitializeUI();
    void ActivatePlayer();
    void SwitchToGamePlayMusic();
    void InstantiateSpawner();
    void StartControlsDemo();
    void ButtonPressedSFX();
    IPlayerRig* PlayerRig() const;
    void SetPlayerControl(bool on);
    bool IsRunLive(const char* operation) const;
    void ShowDialog(Engine::GameObject* dialog);
    void RunRatingLogic();
    bool IsSublevelCompleted();
    void CalculateRewards(bool win);
    void StartReviveCountdown();
    void SetReviveFill();
    bool RewardVideoAvailable() const;
    void ShowPlacementAd(const std::optional<Shared::AdPlacements>& placement, const char* placementName);
    Engine::Routine ControlsDemoRoutine();
    Engine::Routine CounterRoutine();
    Engine::Routine GameWinLogic();
    Engine::Routine GameLooseLogic();
    Engine::Routine ReviveRoutine();

    Engine::RoutineHandle controlsDemoRoutine;
    Engine::RoutineHandle counterRoutine;
    Engine::RoutineHandle reviveRoutine;
    Engine::RoutineHandle lossRoutine;
    bool reviveAsked = false;  // a rewarded video was started by the revive button
};

}  // namespace HalvaneInteractive::Portico::GamePlay
