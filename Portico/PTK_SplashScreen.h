#pragma once
// The component of the application's first scene: on its first frame it starts the game manager
// (which creates the persistent services), loads the save through InitializeGame, plays the
// splash sound, waits WaitTime seconds of game time and then fades into the scene "GamePlay",
// or, with UseLoadingScreen, into the loading scene that then loads "GamePlay".
#include "engine/Content/FieldList.h"
#include "engine/Routines/Routine.h"
#include "engine/Scene/Component.h"

class PTK_SplashScreen : public Engine::Component {
public:
    // Seconds of scaled game time between the first frame and the fade towards "GamePlay".
    float WaitTime = 3.0f;
    // Go to "GamePlay" through the loading scene (GameManager::NextSceneToLoad is set to it).
    bool UseLoadingScreen = false;

    // Handler of GameManager::OnGameInitialized: starts the wait and removes its subscription.
    void InitializeController();
    // The timed wait; ends by calling LoadNextScene.
    Engine::Routine StartGame();
    // Asks the fade system to fade into "GamePlay" or the loading scene (a plain load when there
    // is no fade system).
    void LoadNextScene();

    // The first frame: starts the manager, subscribes, initialises and plays the splash sound.
    void Start() override;

    // Authored fields: "WaitTime", "UseLoadingScreen".
    static void DescribeFields(Engine::FieldList<PTK_SplashScreen>& f);
};
