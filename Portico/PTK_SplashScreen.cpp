/*
 * Runs the opening screen as a chain: the first frame subscribes to the game manager and
 * initialises it, the manager's event starts a timed routine, and the routine ends in the scene
 * change. The fade system is optional and the loading-screen route bypasses it.
 */
#include "Portico/PTK_SplashScreen.h"

#include "FadeSystem/FadeSystem.h"
#include "Portico/GameManager.h"
#include "Portico/PTK_LoadingScreen.h"
#include "Portico/PTK_SFXController.h"
#include "Portico/Scenes.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Scene/SceneManager.h"

using HalvaneInteractive::Portico::SceneName;
using HalvaneInteractive::Portico::Scenes;
using HalvaneInteractive::Portico::SoundType;

void PTK_SplashScreen::DescribeFields(Engine::FieldList<PTK_SplashScreen>& f) {
    f.Field("WaitTime", &PTK_SplashScreen::WaitTime).Field("UseLoadingScreen", &PTK_SplashScreen::UseLoadingScreen);
}

void PTK_SplashScreen::Start() {
    GameManager& manager = GameManager::Instance();
    // Subscribed before InitializeGame so that an event raised inside that call still finds its
    // handler.
    manager.OnGameInitialized.Add(this, &PTK_SplashScreen::InitializeController);
    manager.InitializeGame();
    if (manager.IsSFXControllerAvailable()) PTK_SFXController::Instance()->PlaySingleSFX(SoundType::GameSplash);
}

void PTK_SplashScreen::InitializeController() {
    StartRoutine(StartGame());
    // Without the removal, a later raise of the event would start a second wait and load the scene
    // again.
    GameManager::Instance().OnGameInitialized.Remove(this, &PTK_SplashScreen::InitializeController);
}

Engine::Routine PTK_SplashScreen::StartGame() {
    co_await Engine::WaitForSeconds(WaitTime);
    LoadNextScene();
}

void PTK_SplashScreen::LoadNextScene() {
    // The loading screen takes the scene as an enum value and handles the rest itself, hence the
    // early return.
    if (UseLoadingScreen) {
        PTK_LoadingScreen::LoadThroughLoadingScreen(Scenes::GamePlay);
        return;
    }
    const std::string next = SceneName(Scenes::GamePlay);
    if (FadeSystem* fade = FadeSystem::Instance()) {
        fade->LoadScene(next);
        return;
    }
    Engine::Log::Warning("PTK_SplashScreen: no fade system; loading ", next, " without a fade");
    Engine::SceneManager::LoadScene(next);
}
