#pragma once
// The run state of the whole application, and the first thing anything touches. A plain object
// created on first use of Instance() and kept until the engine stops, so it survives every scene
// change. Creating it also creates the persistent service objects every scene needs.
//
//   GameManager& gm = GameManager::Instance();
//   gm.OnGameInitialized.Add(this, &MyScreen::InitializeController);  // removes itself when called
//   gm.InitializeGame();
//
// Main thread only.
#include <cstdint>

#include "Portico/Scenes.h"
#include "engine/Content/EnumTraits.h"
#include "engine/Events/Event.h"
#include "engine/Scene/Component.h"

namespace HalvaneInteractive::Portico {

// Who lost a level run, for the trace: the level's blade traps or a guard's bust.
enum class LossCause : std::int32_t { Blades = 0, Guard = 1 };

}  // namespace HalvaneInteractive::Portico

HS_ENUM_NAMES(HalvaneInteractive::Portico::LossCause, "Blades", "Guard");

// What the game manager forwards score, outcome and reward calls to: the kit's gameplay
// controller implements it and registers itself through GameManager::InitializeGC(). The level's
// triggers and guards reach it only through the game manager.
class IGameplayController {
public:
    virtual ~IGameplayController() = default;
    // Refreshes the score display from GameManager::Score.
    virtual void UpdateScore() = 0;
    // Ends the current level run as won.
    virtual void GameWin() = 0;
    // Ends the current level run as lost by `cause`.
    virtual void GameLoose(HalvaneInteractive::Portico::LossCause cause) = 0;
    // True once the current level run has been won or lost.
    virtual bool IsGameEnded() const = 0;
    // Shows `rewardVal` as the run's reward.
    virtual void OverrideRewardsValue(int rewardVal) = 0;
    // Shows how far along the current (sub-)level the run has come, 0 to 1; a controller
    // without a progress display ignores it.
    virtual void UpdateRunProgress(float /*fraction*/) {}
};

class GameManager {
public:
    // Raised by every InitializeGame call, after the save data exists.
    Engine::Event<> OnGameInitialized;
    // Raised by StartCounterComplete when the gameplay start counter finishes.
    Engine::Event<> OnStartCounterCompleted;
    // Raised when a lost run continues after a revive: the level's pieces take up the run again
    // where it ended (the guards go back to their patrol).
    Engine::Event<> OnRunContinued;
    // Set to 1 at creation; nothing reads it (the level played comes from the save data).
    int CurrentLevel = 1;
    // Index of the selected character.
    int CurrentPlayer = 0;
    // Score of the current level run.
    int Score = 0;
    // True until the main menu has opened once in this run of the application.
    bool FirstLaunch = true;
    // Level runs ended in this run of the application (the rating-prompt timing uses it).
    int PlayCount = 0;
    // When true the level-win flow skips the rating prompt; the kit never sets it.
    bool dontShowRateUsInSession = false;
    // Scene the loading screen loads.
    HalvaneInteractive::Portico::Scenes NextSceneToLoad = HalvaneInteractive::Portico::Scenes::SplashScreen;
    // The registered gameplay controller (a component implementing IGameplayController); empty
    // until InitializeGC finds one, and again once that component is destroyed.
    Engine::Handle<Engine::Component> GC;

    // The manager, created on first use together with the "FadeSystem" object (and, once the
    // mediation layer exists, the "Tollgate" object). Valid until the engine stops.
    static GameManager& Instance();
    // True when the manager has been created (and not dropped since).
    static bool Exists();
    // Drops the manager, so the next Instance() creates a new one; the engine's teardown does
    // this too. The service objects it created are left to the world.
    static void ResetForTests();

    // Creates SaveData::Instance and loads the save file, once per application run; then raises
    // OnGameInitialized (synchronously, in subscription order).
    void InitializeGame();
    // True when the audio controller exists and is alive.
    bool IsSFXControllerAvailable() const;
    // GC := the first gameplay controller on an active object of the loaded scenes (empty if none).
    void InitializeGC();
    // Raises OnStartCounterCompleted.
    void StartCounterComplete();
    // Score += amount, then asks GC to refresh its score display.
    void UpdateScore(int amount);
    // Forwards to GC's GameWin.
    void GameWin();
    // Forwards to GC's GameLoose with the cause.
    void GameLoose(HalvaneInteractive::Portico::LossCause cause);
    // Forwards to GC's OverrideRewardsValue with the amount.
    void UpdateRewards(int amount);
    // Forwards to GC's UpdateRunProgress: the share of the current level's route done, 0 to 1.
    void UpdateProgress(float fraction);

    // The registered gameplay controller, or null (none registered, or it was destroyed).
    IGameplayController* Controller() const;

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

private:
    GameManager() = default;
    void CreateServiceObjects();
    void CreateFadeSystem();
    void CreateMediationLayer();
    IGameplayController* Target(const char* operation) const;
};
