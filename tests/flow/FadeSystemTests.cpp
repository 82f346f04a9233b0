/*
 * Steps a test engine frame by frame and checks when a panel switch or a scene load takes effect
 * during a fade. A request through LoadScene starts the fade-out, the change is made once that has
 * completed, and the overlay then fades back in until its state is Clear. The fixture content has
 * to be in place before the FadeSystem is first asked for, because the overlay comes from a
 * template there. Probes log enables and disables to one shared list, from which the tests read
 * the order of the changes. The orientation tests and the last test set up their own engine, as
 * they need other conditions at the start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FadeSystem/FadeSystem.h"
#include "Portico/GameManager.h"
#include "engine/Platform/Application.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Time/Time.h"
#include "tests/flow/FlowTestSupport.h"

using Engine::GameObject;
using FlowTest::FadeState;
using FlowTest::LifecycleProbe;

namespace {

constexpr double FadeLength = 0.5;  // each way, in the fixture overlay
constexpr double Frame = 1.0 / 60.0;

struct FadeSystemTest : ::testing::Test {
    Engine::TestEngine engine;
    FadeSystem* fade = nullptr;

    void SetUp() override {
        // Comes before the two Instance calls, so that they find the fixture content.
        FlowTest::UseFixtures();
        // The list is static and outlives the engine of a test, so it is emptied both here and in
        // TearDown.
        LifecycleProbe::Events().clear();
        GameManager::Instance();
        fade = FadeSystem::Instance();
        // A fatal failure in SetUp keeps the test body from running, so the tests use the pointer
        // without a check of their own.
        ASSERT_NE(fade, nullptr);
    }
    void TearDown() override { LifecycleProbe::Events().clear(); }

    // A root object with a probe, optionally inactive and kept across scene loads.
    GameObject* Probe(const std::string& name, bool active, bool persistent = false) {
        GameObject* o = GameObject::Create(name);
        o->AddComponent<LifecycleProbe>();
        o->SetActive(active);
        if (persistent) Engine::DontDestroyOnLoad(o);
        return o;
    }
    // Runs frames and collects every state the overlay was in at a frame's end, each change once.
    std::vector<std::string> StatesOver(double seconds) {
        // Only neighbouring repeats are dropped. A second fade-out would therefore show as a
        // further FadingOut at the end of the list, while a state entered and left within one
        // frame is not seen.
        std::vector<std::string> states;
        for (int i = 0; i < engine.FramesFor(seconds); ++i) {
            engine.StepFrames(1);
            if (states.empty() || states.back() != FadeState()) states.push_back(FadeState());
        }
        return states;
    }
};

}  // namespace

TEST_F(FadeSystemTest, APanelSwitchChangesThePairOnlyWhenTheFadeOutHasCompleted) {
    GameObject* menu = Probe("Menu", true);
    GameObject* game = Probe("Game", false);
    // Drops whatever building the two objects logged, so that the list compared below starts at
    // the request.
    LifecycleProbe::Events().clear();
    const double requested = Engine::Time::RealtimeSinceStartup();

    fade->LoadScene(menu, game);
    EXPECT_TRUE(menu->ActiveSelf());
    EXPECT_FALSE(game->ActiveSelf());
    // Stops two frames short of the end, at about 0.467 s of 0.5 s, so that rounding in the frame
    // count cannot carry it past the change.
    engine.StepSeconds(FadeLength - 2 * Frame);
    EXPECT_EQ(FadeState(), "FadingOut");
    EXPECT_TRUE(menu->ActiveSelf()) << "nothing changes while the screen is still fading out";
    EXPECT_FALSE(game->ActiveSelf());

    ASSERT_TRUE(engine.StepUntil([&] { return !menu->ActiveSelf(); }, 1.0));
    EXPECT_TRUE(game->ActiveSelf());
    EXPECT_EQ(LifecycleProbe::Texts(), (std::vector<std::string>{"Menu:disable", "Game:enable"}));
    // The first event is the menu's disable. The change falls on a frame, so it may be off by up
    // to one frame; 1e-6 allows for rounding.
    const double changed = LifecycleProbe::Events().front().realtime - requested;
    EXPECT_NEAR(changed, FadeLength, Frame + 1e-6);
    // No frame is stepped since the switch was seen, so the fade-in has to begin by the end of
    // that same frame.
    EXPECT_EQ(FadeState(), "FadingIn");
    engine.StepSeconds(FadeLength + Frame);
    EXPECT_EQ(FadeState(), "Clear");
}

TEST_F(FadeSystemTest, TwoRequestsDuringOneFadeOutLoadTheSceneOnceAndFadeInOnce) {
    int loads = 0;
    // The function holds a reference to the local counter, so it is removed by its key before the
    // test ends.
    int key = Engine::SceneManager::SceneLoaded().AddFunction([&](const std::string& name) { loads += name == "Room"; });
    fade->LoadScene("Room");
    // At 0.2 s of 0.5 s the second request falls inside the first fade-out.
    engine.StepSeconds(0.2);
    ASSERT_EQ(FadeState(), "FadingOut");
    fade->LoadScene("Room");
    EXPECT_EQ(fade->OnSceneLoaded.Count(), 2u) << "each request subscribes the completion step";

    // About 0.8 s of the first fade is left. Four seconds leave room for a whole second fade,
    // which would then show in the states.
    std::vector<std::string> states = StatesOver(4.0);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(fade->OnSceneLoaded.Empty()) << "the step ran once per subscription";
    EXPECT_TRUE(fade->SceneName.empty());
    EXPECT_EQ(states, (std::vector<std::string>{"FadingOut", "FadingIn", "Clear"}))
        << "the second request adds no second fade-out once the overlay is clear";
    EXPECT_EQ(FlowTest::CountRootsNamed("Room"), 1);
    Engine::SceneManager::SceneLoaded().RemoveKey(key);
}

TEST_F(FadeSystemTest, LoadingTheActiveSceneReloadsIt) {
    Engine::SceneManager::LoadScene("Room");
    engine.StepFrames(1);
    // The new room has the same name, so a name alone cannot show a reload. The handle turns empty
    // when the old object is destroyed.
    Engine::Handle<GameObject> before(GameObject::Find("Room"));
    ASSERT_TRUE(before);
    fade->LoadScene("Room");
    ASSERT_TRUE(engine.StepUntil([&] { return !before; }, 2.0));
    EXPECT_NE(GameObject::Find("Room"), nullptr);
    EXPECT_EQ(Engine::SceneManager::ActiveSceneName(), "Room");
}

TEST_F(FadeSystemTest, TheLastPairStaysRecordedAndASceneRequestAppliesItAgainBeforeLoading) {
    // Both are kept across scene loads, so that they are still there when the room comes up.
    GameObject* menu = Probe("Menu", true, true);
    GameObject* game = Probe("Game", false, true);
    fade->LoadScene(menu, game);
    engine.StepSeconds(2 * FadeLength + 2 * Frame);
    ASSERT_FALSE(menu->ActiveSelf());
    EXPECT_EQ(fade->hideObj.Get(), menu);
    EXPECT_EQ(fade->showObj.Get(), game);

    // The panels are put back by hand; without this, applying the pair again would change nothing
    // and log nothing.
    menu->SetActive(true);
    game->SetActive(false);
    LifecycleProbe::Events().clear();
    fade->LoadScene("Room");
    engine.StepSeconds(FadeLength + 2 * Frame);
    // The order is what counts: the pair is applied before the room's probe is enabled.
    EXPECT_EQ(LifecycleProbe::Texts(), (std::vector<std::string>{"Menu:disable", "Game:enable", "Room:enable"}));
}

TEST_F(FadeSystemTest, ObjectsDestroyedDuringTheFadeAreSkipped) {
    GameObject* menu = Probe("Menu", true);
    GameObject* game = Probe("Game", false);
    fade->LoadScene(menu, game);
    engine.StepSeconds(0.1);
    // Destroyed 0.1 s into the fade-out, after the request has recorded it. The next step ends at
    // 0.6 s, past the 0.5 s at which the pair is applied.
    Engine::Destroy(game);
    engine.StepSeconds(FadeLength);
    EXPECT_FALSE(menu->ActiveSelf());
    EXPECT_FALSE(fade->showObj);
    engine.StepSeconds(FadeLength + Frame);
    EXPECT_EQ(FadeState(), "Clear");
}

TEST_F(FadeSystemTest, ASecondFadeSystemDestroysItsOwnObject) {
    GameObject* extra = GameObject::Create("Extra");
    Engine::Handle<GameObject> handle(extra);
    extra->AddComponent<FadeSystem>();
    // No frame is stepped in between, so the object has to be gone by the time AddComponent
    // returns.
    EXPECT_FALSE(handle);
    EXPECT_EQ(FadeSystem::Instance(), fade);
    EXPECT_EQ(fade->GetTransform().ChildCount(), 1) << "the first keeps its one overlay";
}

TEST_F(FadeSystemTest, AFadeOutNobodyAskedForFadesBackInInsteadOfStayingCovered) {
    // Sets the trigger on the animator directly and not through LoadScene, so the fade-out
    // completes with no change waiting.
    FlowTest::FadeAnimator()->SetTrigger(FadeSystem::FadeOutTrigger);
    std::vector<std::string> states = StatesOver(2 * FadeLength + 0.2);
    EXPECT_EQ(states, (std::vector<std::string>{"FadingOut", "FadingIn", "Clear"}));
    EXPECT_TRUE(engine.LogContains("no change is pending"));
}

namespace {

struct OrientationCase {
    Engine::ScreenOrientation atStart;
    const char* overlay;
};

// Does not create the FadeSystem itself, since each test has to set the orientation first.
class FadeOrientationTest : public ::testing::TestWithParam<OrientationCase> {
protected:
    Engine::TestEngine engine;
};

}  // namespace

TEST_P(FadeOrientationTest, TheOverlayIsChosenOnceByTheOrientationAtStart) {
    FlowTest::UseFixtures();
    Engine::Application::SetOrientation(GetParam().atStart);
    GameManager::Instance();
    FadeSystem* fade = FadeSystem::Instance();
    ASSERT_NE(fade, nullptr);
    ASSERT_EQ(fade->GetTransform().ChildCount(), 1);
    EXPECT_EQ(fade->GetTransform().GetChild(0)->GetGameObject().Name(), GetParam().overlay);

    // Turns to the other orientation and then runs a whole fade with a scene load, the time at
    // which a new choice of overlay would show.
    Engine::Application::SetOrientation(GetParam().atStart == Engine::ScreenOrientation::Portrait
                                            ? Engine::ScreenOrientation::Landscape
                                            : Engine::ScreenOrientation::Portrait);
    fade->LoadScene("Room");
    engine.StepSeconds(1.2);
    ASSERT_EQ(fade->GetTransform().ChildCount(), 1) << "the device turned, the overlay stays";
    EXPECT_EQ(fade->GetTransform().GetChild(0)->GetGameObject().Name(), GetParam().overlay);
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, FadeOrientationTest,
                         ::testing::Values(OrientationCase{Engine::ScreenOrientation::Portrait, "Test Fader (Portrait)"},
                                           OrientationCase{Engine::ScreenOrientation::Landscape,
                                                           "Test Fader (Landscape)"}));

TEST(FadeWithoutOverlay, WithoutAnOverlayTemplateChangesHappenAtOnce) {
    Engine::TestEngine engine;
    // Points the root one folder deeper than the other tests do, so the overlay template is not
    // found. It has to be set before the FadeSystem is first asked for.
    Engine::Resources::SetRoot(std::string(HS_TEST_FIXTURES_DIR) + "/Scenes");
    GameManager::Instance();
    FadeSystem* fade = FadeSystem::Instance();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(engine.LogContains("overlay template"));
    GameObject* menu = GameObject::Create("Menu");
    GameObject* game = GameObject::Create("Game");
    game->SetActive(false);
    fade->LoadScene(menu, game);
    // No frame is stepped after the request, so the switch has to happen inside the call.
    EXPECT_FALSE(menu->ActiveSelf());
    EXPECT_TRUE(game->ActiveSelf());
    EXPECT_TRUE(fade->OnSceneLoaded.Empty());
}
