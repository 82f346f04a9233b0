/*
 * Follows the game from its splash scene to the main menu and on to the gameplay panel, in a
 * headless engine. Each test loads a scene or touches the game manager, steps until a state is
 * reached, and compares the clock, the panels and the overlay with what is expected. The overlay
 * is watched from two sides: the name of its animator's state and the alpha of its cover image.
 * Nothing here points the resources at the fixtures, so the times are those of the shipped
 * overlay.
 */
#include <gtest/gtest.h>

#include <string>

#include "FadeSystem/FadeSystem.h"
#include "Portico/GameManager.h"
#include "Portico/PTK_InterfaceController.h"
#include "Portico/PTK_LoadingScreen.h"
#include "Portico/PTK_SFXController.h"
#include "Portico/SaveData.h"
#include "engine/Interface/Button.h"
#include "engine/Interface/EventSystem.h"
#include "engine/Interface/Image.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Time/Time.h"
#include "tests/flow/FlowTestSupport.h"
#include "tests/support/TraceFile.h"

using Engine::GameObject;
using FlowTest::FadeState;
using HalvaneInteractive::Portico::SaveData;

// These tests run on the content the game ships with.
namespace {

constexpr double Frame = 1.0 / 60.0;
// Seconds the overlay takes to cover the screen, and the same again to clear it. It must follow
// the shipped animation, or the timing checks below fail.
constexpr double ShippedFade = 0.45;

// The overlay is the first child of the fade system's object, and "Cover" is looked up inside it.
// The result is null if a step of that path is missing.
GameObject* Cover() {
    FadeSystem* fade = FadeSystem::Instance();
    if (!fade || fade->GetTransform().ChildCount() == 0) return nullptr;
    Engine::Transform* t = fade->GetTransform().GetChild(0)->Find("Cover");
    return t ? &t->GetGameObject() : nullptr;
}

float CoverAlpha() {
    GameObject* cover = Cover();
    auto* image = cover ? cover->GetComponent<Engine::UI::Image>() : nullptr;
    // -1 lies outside the range of an alpha, so a missing cover fails the checks instead of
    // passing for a clear one.
    return image ? image->GetColor().a : -1.0f;
}

int ErrorLines(const Engine::TestEngine& engine) {
    int n = 0;
    // The comparison counts as 1 or 0, so this adds up the error lines of the engine's log.
    for (auto& line : engine.Logs()) n += line.level == Engine::LogLevel::Error;
    return n;
}

}  // namespace

TEST(Startup, TheSplashFadesStraightIntoGamePlayThreeSecondsAfterItsFirstFrameAndTheMenuShowsBeforeFourSeconds) {
    Engine::TestEngine engine;
    TestSupport::TraceFile trace(engine);
    Engine::SceneManager::LoadScene("SplashScreen");
    ASSERT_TRUE(engine.StepUntil([] { return GameManager::Exists(); }, 1.0)) << "the splash starts the manager";
    // The manager appears when the splash first runs, so this is the zero point for the three
    // seconds.
    const double firstFrame = Engine::Time::TimeSinceStart();
    EXPECT_TRUE(SaveData::Instance) << "the save is loaded at once";
    // Kept beyond the scene change, to show later that the same controller is still the registered
    // one.
    PTK_SFXController* sfx = PTK_SFXController::Instance();
    ASSERT_NE(sfx, nullptr);
    ASSERT_TRUE(sfx->SFXAudioSource);
    EXPECT_TRUE(sfx->SFXAudioSource->IsPlaying());
    EXPECT_EQ(sfx->SFXAudioSource->clip, sfx->SplashScreen) << "the splash sound plays";
    ASSERT_NE(FadeSystem::Instance(), nullptr);
    EXPECT_EQ(FadeSystem::Instance()->GetTransform().GetChild(0)->GetGameObject().Name(), "Fader (Landscape)");

    ASSERT_TRUE(engine.StepUntil([] { return FadeState() == "FadingOut"; }, 4.0));
    const double fadeStart = Engine::Time::TimeSinceStart();
    // The wait can end only on a frame, so it is never short of 3 s and at most one frame over;
    // 1e-6 absorbs rounding.
    EXPECT_GE(fadeStart - firstFrame, 3.0 - 1e-6);
    EXPECT_LE(fadeStart - firstFrame, 3.0 + Frame + 1e-6);
    EXPECT_EQ(FadeSystem::Instance()->SceneName, "GamePlay");

    // The 2 s limit ends the loop if the scene never changes, and the assertion after it then
    // reports the failure.
    while (Engine::SceneManager::ActiveSceneName() == "SplashScreen" &&
           Engine::Time::TimeSinceStart() - fadeStart < 2.0) {
        EXPECT_EQ(FadeState(), "FadingOut") << "the splash stays until the screen is covered";
        engine.StepFrames(1);
    }
    ASSERT_EQ(Engine::SceneManager::ActiveSceneName(), "GamePlay");
    EXPECT_NEAR(Engine::Time::TimeSinceStart() - fadeStart, ShippedFade, Frame + 1e-6);
    EXPECT_GT(CoverAlpha(), 0.95f) << "the scene changed behind a covered screen";
    // Three seconds and a fade of 0.45 s make 3.45 s, which leaves about half a second for the
    // first frame and rounding.
    EXPECT_LT(Engine::Time::TimeSinceStart(), 4.0) << "the play scene comes before four seconds of game time";
    EXPECT_EQ(trace.Events("loading").size(), 0u) << "no detour through the loading scene";

    PTK_InterfaceController* ui = PTK_InterfaceController::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->MainMenu->ActiveSelf());
    EXPECT_FALSE(ui->PlayerSelection->ActiveSelf());
    EXPECT_FALSE(ui->GamePlay->ActiveSelf());
    EXPECT_EQ(PTK_SFXController::Instance(), sfx) << "the first audio controller stays, the scene's copy goes";
    EXPECT_EQ(FlowTest::CountRootsNamed("AudioController"), 1);
    for (const Engine::Json& ad : trace.Events("ad"))
        EXPECT_NE(ad.value("call", ""), "ShowAds") << "the run's first menu asks for no full-screen ad: " << ad.dump();
    engine.StepSeconds(2.0);
    EXPECT_EQ(FadeState(), "Clear");
    EXPECT_FALSE(Cover()->ActiveSelf()) << "a clear overlay takes no touches";
    EXPECT_EQ(sfx->BGAudioSource->clip, sfx->MenusMusic) << "the menu music follows the splash sound";
    EXPECT_TRUE(sfx->BGAudioSource->IsPlaying());
    EXPECT_EQ(ErrorLines(engine), 0) << "the two scenes and the overlay load cleanly";
}

TEST(Startup, TheShippedLoadingSceneOpenedOnItsOwnLoadsTheNextSceneBehindItsBarWithItsOwnDefaults) {
    Engine::TestEngine engine;
    // Set before the scene is loaded, because the loading screen takes its destination from the
    // manager.
    GameManager::Instance().NextSceneToLoad = HalvaneInteractive::Portico::Scenes::GamePlay;
    Engine::SceneManager::LoadScene("LoadingScreen");
    engine.StepFrames(1);
    GameObject* holder = GameObject::Find("LoadingScreen");
    ASSERT_NE(holder, nullptr);
    PTK_LoadingScreen* loading = holder->GetComponent<PTK_LoadingScreen>();
    ASSERT_NE(loading, nullptr);
    // A component without an object, used only for its field values, so the comparison follows the
    // defaults when they change.
    const PTK_LoadingScreen defaults;
    EXPECT_EQ(loading->ActivationDelay, defaults.ActivationDelay);
    EXPECT_EQ(loading->SwitchToGamePlayMusic, defaults.SwitchToGamePlayMusic);
    EXPECT_TRUE(engine.StepUntil([&] { return loading->LoadingBar->ActiveSelf(); }, 0.1)) << "the bar shows";
    ASSERT_TRUE(engine.StepUntil([&] { return loading->LevelLoadComplete; }, 10.0));
    EXPECT_GE(loading->Fill(), PTK_LoadingScreen::SwitchFill) << "the switch begins with a full bar";
    // The loading scene is replaced here, so `holder` and `loading` must not be used afterwards.
    ASSERT_TRUE(engine.StepUntil([] { return Engine::SceneManager::ActiveSceneName() == "GamePlay"; }, 10.0));
    PTK_InterfaceController* ui = PTK_InterfaceController::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->MainMenu->ActiveSelf());
    EXPECT_EQ(ErrorLines(engine), 0);
}

TEST(Startup, TheShippedOverlayCoversTheScreenAndFadesWhileTheGameIsPaused) {
    Engine::TestEngine engine;
    GameManager::Instance();
    FadeSystem* fade = FadeSystem::Instance();
    ASSERT_NE(Cover(), nullptr);
    EXPECT_FALSE(Cover()->ActiveSelf());
    GameObject* menu = GameObject::Create("Menu");
    GameObject* game = GameObject::Create("Game");
    game->SetActive(false);

    // Game time stands still from here on, so the fade completes only if it runs on real time.
    Engine::Time::SetTimeScale(0);
    fade->LoadScene(menu, game);
    // Half of 0.45 s is 0.225 s, where an even fade has reached an alpha of about 0.5.
    engine.StepSeconds(ShippedFade / 2);
    EXPECT_TRUE(Cover()->ActiveSelf());
    EXPECT_NEAR(CoverAlpha(), 0.5f, 0.05f);
    // The extra frame takes the fade past full cover, the moment at which the two objects are
    // swapped.
    engine.StepSeconds(ShippedFade / 2 + Frame);
    EXPECT_FALSE(menu->ActiveSelf());
    EXPECT_TRUE(game->ActiveSelf());
    engine.StepSeconds(ShippedFade + Frame);
    EXPECT_EQ(FadeState(), "Clear");
    EXPECT_FALSE(Cover()->ActiveSelf());
    EXPECT_FLOAT_EQ(CoverAlpha(), 0.0f);
}

TEST(Startup, ThePlayButtonOfTheMainMenuSwitchesToTheGameplayPanel) {
    Engine::TestEngine engine;
    // Brings in the fade system, so the click below starts a faded switch, which is why the test
    // waits for the panel.
    GameManager::Instance();
    Engine::SceneManager::LoadScene("GamePlay");
    engine.StepFrames(1);
    PTK_InterfaceController* ui = PTK_InterfaceController::Instance();
    ASSERT_NE(ui, nullptr);
    GameObject* play = GameObject::Find("PlayButton");
    ASSERT_NE(play, nullptr);
    auto* button = play->GetComponent<Engine::UI::Button>();
    ASSERT_NE(button, nullptr);
    // Clicking through the event system also tests how the scene connects the button to the
    // controller, which a direct call would miss.
    EXPECT_TRUE(Engine::UI::EventSystem::Click(*button));
    ASSERT_TRUE(engine.StepUntil([&] { return ui->GamePlay->ActiveSelf(); }, 2.0));
    EXPECT_FALSE(ui->MainMenu->ActiveSelf());
    EXPECT_EQ(ErrorLines(engine), 0);
}
