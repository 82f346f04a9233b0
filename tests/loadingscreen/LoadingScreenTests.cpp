/*
 * Tests the loading screen from the request for a scene to its activation, together with the
 * splash screen that can lead into it. Most tests point the resource root at the fixtures, open
 * the loading scene with the next scene stored in GameManager, adjust public fields before its
 * first frame and then step the engine until a condition holds. What happened is read from the
 * component's state, from the trace file's events and from the active scene's name. Tests that
 * need other scene files work on a private copy of the fixtures. The resource root must be set
 * before a scene is opened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FadeSystem/FadeSystem.h"
#include "Portico/GameManager.h"
#include "Portico/PTK_LoadingScreen.h"
#include "Portico/PTK_SFXController.h"
#include "Portico/PTK_SplashScreen.h"
#include "Portico/Scenes.h"
#include "engine/Content/Json.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Time/Time.h"
#include "shared/SharedUtils.h"
#include "tests/plugins/PluginTestSupport.h"

using HalvaneInteractive::Portico::Scenes;
using HalvaneInteractive::Shared::SharedUtils;
using LoadingTypes = PTK_LoadingScreen::LoadingTypes;
namespace fs = std::filesystem;

namespace {

// The fixture resources copied into the test's data folder, where a test may add to them.
std::string CopyFixtures(const Engine::TestEngine& engine) {
    // The copy lives in this engine's data folder, so rewriting or removing a scene file there
    // leaves the shared fixtures as they are. The returned path is meant for Resources::SetRoot.
    const fs::path root = fs::path(engine.DataDir()) / "Resources";
    fs::copy(HS_TEST_FIXTURES_DIR, root, fs::copy_options::recursive);
    return root.string();
}

// A "GamePlay" scene file of `slices` read slices (64 KiB each), so its background load reports
// progress below 0.9 for that many frames.
void WriteSlowGamePlay(const std::string& root, int slices) {
    // Truncating replaces the GamePlay scene that came with the fixtures.
    std::ofstream out(fs::path(root) / "Scenes" / "GamePlay.json", std::ios::trunc);
    // The bulk is one object's very long name: 40 slices give 40 * 65536 = 2621440 characters. It
    // stays valid JSON and adds just a second object to the scene.
    out << R"({"objects": [{"name": "Arrived"}, {"name": ")" << std::string(static_cast<size_t>(slices) * 64 * 1024, 'x')
        << R"("}]})";
}

// The loading scene, loaded with GamePlay as the scene to load; returned before its first frame,
// so a test may still change its fields.
PTK_LoadingScreen* OpenLoadingScreen(Engine::TestEngine& engine, Scenes next = Scenes::GamePlay) {
    // The loading scene takes its destination from here, so it is set before that scene is loaded.
    GameManager::Instance().NextSceneToLoad = next;
    Engine::SceneManager::LoadScene("LoadingScreen");
    engine.StepFrames(1);
    Engine::GameObject* go = Engine::GameObject::Find("LoadingScreen");
    // Null when the scene or its component is not there, so callers assert on it before use.
    return go ? go->GetComponent<PTK_LoadingScreen>() : nullptr;
}

double TimeOf(const Engine::Json& event) { return event["time"].get<double>(); }

// Keeps the order of the trace. The result is empty if the stage never came, which is why callers
// check the size before indexing where the count matters.
std::vector<Engine::Json> Stage(const PluginTests::TraceFile& trace, const char* stage) {
    std::vector<Engine::Json> out;
    for (const Engine::Json& e : trace.Events("loading"))
        if (e["stage"] == stage) out.push_back(e);
    return out;
}

bool HasAdCall(const PluginTests::TraceFile& trace, const char* call) {
    for (const Engine::Json& e : trace.Events("ad"))
        if (e["call"] == call) return true;
    return false;
}

}  // namespace

// Follows the start of a load: ads first, then the delay, then a background load that may not
// activate yet.
TEST(LoadingScreen, TheLoadBeginsDelayTimeSecondsOfGameTimeAfterTheFirstFrameBehindTheAds) {
    Engine::TestEngine engine;
    Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR);
    SharedUtils::EnableLogs = true;
    // Opened before the loading scene, so that its first events are in the trace.
    PluginTests::TraceFile trace(engine);
    PTK_LoadingScreen* loading = OpenLoadingScreen(engine);
    ASSERT_NE(loading, nullptr);
    EXPECT_FLOAT_EQ(loading->DelayTime, 3.0f) << "the kit's default";
    engine.StepFrames(1);

    EXPECT_TRUE(engine.LogContains("Placement not defined for LoadingScreen in PTKSettings !"));
    EXPECT_TRUE(HasAdCall(trace, "ShowCrosspromoNativeAd")) << "the native ad is asked for all the same";
    auto shown = Stage(trace, "shown");
    ASSERT_EQ(shown.size(), 1u);
    // Stops 0.1 s short of the default delay of 3 s, to show that the load has not begun early;
    // the wait below then allows one more second.
    engine.StepSeconds(2.9);
    EXPECT_FALSE(loading->Async) << "nothing loads during the delay";
    ASSERT_TRUE(engine.StepUntil([&] { return loading->Async != nullptr; }, 1.0));
    auto started = Stage(trace, "started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["scene"], "GamePlay");
    // The delay can only be noticed on a frame, so the start may come up to one frame late: with
    // steps of 1/60 s, between 3.0 and about 3.017 s. The 1e-6 absorbs rounding.
    EXPECT_GE(TimeOf(started[0]) - TimeOf(shown[0]), 3.0 - 1e-6);
    EXPECT_LE(TimeOf(started[0]) - TimeOf(shown[0]), 3.0 + engine.FrameStep() + 1e-6);
    EXPECT_FALSE(loading->Async->AllowSceneActivation()) << "activation is held back";
}

// Runs the same load once per mode, each in a fresh engine, and compares the number of frames from
// shown to switching. Hiding the bar must change the look and nothing about the timing.
TEST(LoadingScreen, TheIconModeHidesTheBarButAdvancesItAndSwitchesExactlyAsTheBarModeDoes) {
    std::vector<long long> switchFrames;
    for (LoadingTypes mode : {LoadingTypes::Bar, LoadingTypes::Icon}) {
        SCOPED_TRACE(std::string(Engine::EnumName(mode)));
        Engine::TestEngine engine;
        Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR);
        PluginTests::TraceFile trace(engine);
        PTK_LoadingScreen* loading = OpenLoadingScreen(engine);
        ASSERT_NE(loading, nullptr);
        // Set before the component's first frame, which is when the bar or the icon is chosen.
        loading->LoadingType = mode;
        engine.StepFrames(1);
        EXPECT_EQ(loading->LoadingBar->ActiveSelf(), mode == LoadingTypes::Bar);
        EXPECT_EQ(loading->LoadingIcon->ActiveSelf(), mode == LoadingTypes::Icon);
        EXPECT_FLOAT_EQ(loading->LoadingBarFill->FillAmount(), 0.0f) << "the fill starts empty";

        ASSERT_TRUE(engine.StepUntil([&] { return loading->LevelLoadComplete; }, 10.0));
        EXPECT_FLOAT_EQ(loading->LoadingBarFill->FillAmount(), loading->Fill()) << "the hidden bar is advanced too";
        EXPECT_GE(loading->Fill(), PTK_LoadingScreen::SwitchFill);
        auto shown = Stage(trace, "shown"), switching = Stage(trace, "switching");
        ASSERT_EQ(switching.size(), 1u);
        // Counted from the shown event, so the two runs compare even if their absolute frame
        // numbers differ.
        switchFrames.push_back(switching[0]["frame"].get<long long>() - shown[0]["frame"].get<long long>());

        EXPECT_EQ(FadeSystem::Instance()->fadeAnim->GetCurrentStateName(0), "FadingOut") << "the switch fades";
        // An empty scene name means the fade is just a cover; the scene arrives through the
        // background load that was held back.
        EXPECT_TRUE(FadeSystem::Instance()->SceneName.empty()) << "the fade itself loads nothing";
        EXPECT_TRUE(HasAdCall(trace, "HideCrosspromoNativeAd"));
        EXPECT_TRUE(HasAdCall(trace, "HideBanner"));
        // Stops two frames before the activation is due, and the three frames stepped later end
        // one frame after it. With a delay of 1 s and steps of 0.02 s, that means checking at 0.96
        // s and again at 1.02 s.
        engine.StepSeconds(loading->ActivationDelay - 2 * engine.FrameStep());
        EXPECT_EQ(Engine::SceneManager::ActiveSceneName(), "LoadingScreen") << "activation waits ActivationDelay";
        engine.StepSeconds(3 * engine.FrameStep());
        EXPECT_EQ(Engine::SceneManager::ActiveSceneName(), "GamePlay");
        EXPECT_NE(Engine::GameObject::Find("Arrived"), nullptr);
    }
    ASSERT_EQ(switchFrames.size(), 2u);
    EXPECT_EQ(switchFrames[0], switchFrames[1]);
}

// The two cases reach the switch from opposite sides: either the fill or the load is the last
// condition to be met.
struct SlowLoadCase {
    const char* name;
    float frameStep;
    bool fillsBeforeReady;  // the fill reaches exactly 1 while the load is still below 0.9
};

class SlowLoadTest : public ::testing::TestWithParam<SlowLoadCase> {};

// Records fill, progress and switch state for each frame of a long load, then checks that the last
// frame met both conditions and that no earlier one did.
TEST_P(SlowLoadTest, TheSwitchBeginsOnTheFirstFrameWithTheLoadAtPointNineAndTheFillAtPointNineEight) {
    const SlowLoadCase& c = GetParam();
    Engine::TestEngine engine(c.frameStep);
    const std::string root = CopyFixtures(engine);
    WriteSlowGamePlay(root, 40);
    Engine::Resources::SetRoot(root);
    PTK_LoadingScreen* loading = OpenLoadingScreen(engine);
    ASSERT_NE(loading, nullptr);
    // Without the delay the load begins at once, and the frames recorded are about the fill and
    // the load alone.
    loading->DelayTime = 0;

    // What the loading screen saw in each frame, read after its Update in the same pass.
    struct Seen {
        float fill, progress;
        bool switching;
    };
    std::vector<Seen> frames;
    // Created after the loading screen, and it relies on being updated after it. Read the other
    // way round, the values would be a frame old and the check for a missed switch would judge the
    // wrong frame.
    auto* probe = Engine::GameObject::Create("Probe")->AddComponent<PluginTests::UpdateProbe>();
    probe->onUpdate = [&] {
        // Frames before the load exists are skipped, since there is no progress to read.
        if (loading->Async) frames.push_back({loading->Fill(), loading->Async->Progress(), loading->LevelLoadComplete});
    };
    ASSERT_TRUE(engine.StepUntil([&] { return loading->LevelLoadComplete; }, 60.0));

    ASSERT_FALSE(frames.empty());
    // Stepping stops as soon as the switch is seen, so the last record is the frame in which it
    // began.
    const Seen& at = frames.back();
    EXPECT_TRUE(at.switching);
    EXPECT_GE(at.fill, PTK_LoadingScreen::SwitchFill);
    EXPECT_GE(at.progress, PTK_LoadingScreen::ReadyProgress);
    bool fullEarly = false;
    // Covers each frame but the last. Writing i + 1 < size avoids subtracting from an unsigned
    // size.
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        const Seen& f = frames[i];
        EXPECT_FALSE(f.switching);
        // One condition alone is fine: a fill of 1.0 with progress 0.5 passes, while a fill of
        // 0.98 with progress 0.9 and no switch fails.
        EXPECT_FALSE(f.fill >= PTK_LoadingScreen::SwitchFill && f.progress >= PTK_LoadingScreen::ReadyProgress)
            << "frame " << i << ": the switch was due and did not begin";
        // Proves that the long-frame case really had a full bar waiting for the load, and that the
        // smooth one did not.
        fullEarly = fullEarly || (f.fill == 1.0f && f.progress < PTK_LoadingScreen::ReadyProgress);
    }
    EXPECT_EQ(fullEarly, c.fillsBeforeReady);
    EXPECT_GT(frames.size(), 40u) << "the load reported progress below 0.9 for a while";
}

// The load needs at least 40 frames whatever their length. That is about 0.67 s of game time at
// 1/60 s but about 13.3 s at 1/3 s, which gives the fill time to reach 1 first.
INSTANTIATE_TEST_SUITE_P(LoadingScreen, SlowLoadTest,
                         ::testing::Values(SlowLoadCase{"SmoothFrames", 1.0f / 60.0f, false},
                                           SlowLoadCase{"LongFramesFillTheBarFirst", 1.0f / 3.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The three cases show that both conditions are needed: the option switched on and GamePlay as the
// destination.
struct MusicCase {
    const char* name;
    bool switchToGamePlayMusic;
    Scenes next;
    bool crossFades;
};

class LoadingMusicTest : public ::testing::TestWithParam<MusicCase> {};

TEST_P(LoadingMusicTest, TheSwitchCrossFadesToTheGameplayMusicOnlyOnTheWayToGamePlayAndWhenAskedTo) {
    const MusicCase& c = GetParam();
    Engine::TestEngine engine;
    Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR);
    Engine::GameObject* audio = Engine::GameObject::Create("Audio");
    // Kept inactive while the component is added, so that the controller goes live with the
    // SetActive(true) below.
    audio->SetActive(false);
    PTK_SFXController* sfx = audio->AddComponent<PTK_SFXController>();
    audio->SetActive(true);
    PTK_LoadingScreen* loading = OpenLoadingScreen(engine, c.next);
    ASSERT_NE(loading, nullptr);
    loading->SwitchToGamePlayMusic = c.switchToGamePlayMusic;
    loading->DelayTime = 0;
    // Serves as the marker for the menu music: a cross-fade is expected to clear it, and otherwise
    // it must stay set.
    sfx->Initialized = true;  // the menu loop plays
    ASSERT_TRUE(engine.StepUntil([&] { return loading->LevelLoadComplete; }, 10.0));
    EXPECT_EQ(sfx->Initialized, !c.crossFades);
    engine.StepSeconds(2.0);
    // Works for each case because the scene's file name is the same as its enum name.
    EXPECT_EQ(Engine::SceneManager::ActiveSceneName(), Engine::EnumName(c.next));
}

INSTANTIATE_TEST_SUITE_P(LoadingScreen, LoadingMusicTest,
                         ::testing::Values(MusicCase{"ToGamePlay", true, Scenes::GamePlay, true},
                                           MusicCase{"ToGamePlaySwitchedOff", false, Scenes::GamePlay, false},
                                           MusicCase{"ToTheMainMenu", true, Scenes::MainMenu, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The route has two hops: the fade is given the loading scene, while the real destination waits in
// GameManager until that scene picks it up.
TEST(LoadingScreen, GoingThroughTheLoadingScreenSetsTheNextSceneAndFadesIntoTheLoadingScene) {
    Engine::TestEngine engine;
    Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR);
    GameManager::Instance();
    PTK_LoadingScreen::LoadThroughLoadingScreen(Scenes::GamePlay);
    EXPECT_EQ(GameManager::Instance().NextSceneToLoad, Scenes::GamePlay);
    EXPECT_EQ(FadeSystem::Instance()->SceneName, "LoadingScreen");
    ASSERT_TRUE(engine.StepUntil([] { return Engine::SceneManager::ActiveSceneName() == "LoadingScreen"; }, 2.0));
    ASSERT_TRUE(engine.StepUntil([] { return Engine::SceneManager::ActiveSceneName() == "GamePlay"; }, 10.0));
}

TEST(LoadingScreen, WithoutALoadingSceneTheGameGoesStraightToTheNextScene) {
    Engine::TestEngine engine;
    const std::string root = CopyFixtures(engine);
    // Removed from the copy, which is why this test cannot use the fixtures folder directly.
    fs::remove(fs::path(root) / "Scenes" / "LoadingScreen.json");
    Engine::Resources::SetRoot(root);
    GameManager::Instance();
    PTK_LoadingScreen::LoadThroughLoadingScreen(Scenes::GamePlay);
    // The fade now names the destination itself instead of the loading scene, and a log line tells
    // that the scene was missing.
    EXPECT_EQ(FadeSystem::Instance()->SceneName, "GamePlay");
    EXPECT_TRUE(engine.LogContains("no scene 'LoadingScreen'"));
}

// The direct case expects SplashScreen as the stored next scene: the test sets none, and a direct
// fade must not store its destination there.
struct SplashCase {
    const char* name;
    bool useLoadingScreen;
    const char* fadesInto;
    Scenes nextSceneToLoad;
};

class SplashRouteTest : public ::testing::TestWithParam<SplashCase> {};

TEST_P(SplashRouteTest, ThreeSecondsAfterItsFirstFrameTheSplashFadesIntoGamePlayOrTheLoadingScreen) {
    const SplashCase& c = GetParam();
    Engine::TestEngine engine;
    Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR);
    Engine::GameObject* go = Engine::GameObject::Create("Splash");
    // Inactive while it is set up, so that UseLoadingScreen has its value before the splash goes
    // live.
    go->SetActive(false);
    auto* splash = go->AddComponent<PTK_SplashScreen>();
    splash->UseLoadingScreen = c.useLoadingScreen;
    go->SetActive(true);
    engine.StepFrames(1);
    const double firstFrame = Engine::Time::TimeSinceStart();
    // A filled OnSceneLoaded is taken as the sign that a fade has begun. The limit of 4 s leaves a
    // second beyond the expected wait, so a late fade still reaches the more exact check below.
    ASSERT_TRUE(engine.StepUntil([] { return !FadeSystem::Instance()->OnSceneLoaded.Empty(); }, 4.0));
    EXPECT_NEAR(Engine::Time::TimeSinceStart() - firstFrame, splash->WaitTime, engine.FrameStep() + 1e-6);
    EXPECT_EQ(FadeSystem::Instance()->SceneName, c.fadesInto);
    EXPECT_EQ(GameManager::Instance().NextSceneToLoad, c.nextSceneToLoad);
    // Both routes must end in GamePlay; the longer limit leaves room for the loading screen's own
    // delay.
    ASSERT_TRUE(engine.StepUntil([] { return Engine::SceneManager::ActiveSceneName() == "GamePlay"; }, 10.0));
}

INSTANTIATE_TEST_SUITE_P(
    Splash, SplashRouteTest,
    ::testing::Values(SplashCase{"Directly", false, "GamePlay", Scenes::SplashScreen},
                      SplashCase{"ThroughTheLoadingScreen", true, "LoadingScreen", Scenes::GamePlay}),
    [](const auto& info) { return std::string(info.param.name); });
