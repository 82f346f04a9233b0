/*
 * Tests the controller that shows one of three panels at a time and slowly drifts the colour of
 * the sky. A fixture scene is loaded, a frame is stepped so that the controller exists, and the
 * tests then call its switches and read back panel activation, probe events and the skybox
 * material. With fading off or no fade system a switch happens within the call; otherwise it waits
 * until the screen is covered. Touching GameManager::Instance() is what brings in a fade system,
 * so tests that need a faded switch do that first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FadeSystem/FadeSystem.h"
#include "Portico/GameManager.h"
#include "Portico/PTKSettings.h"
#include "Portico/PTK_InterfaceController.h"
#include "engine/Content/Json.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Graphics/RenderSettings.h"
#include "engine/Platform/Random.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Time/Time.h"
#include "tests/flow/FlowTestSupport.h"

using Engine::Color;
using Engine::GameObject;
using FlowTest::LifecycleProbe;
using HalvaneInteractive::Portico::PTKSettings;
using HalvaneInteractive::Portico::Scenes;

namespace {

// Has to match the engine's step, since the timing windows below are counted in these frames.
constexpr double Frame = 1.0 / 60.0;
// Each hex pair is divided by 255: 33 is 51 and gives 0.2, 66 is 102 and gives 0.4, 99 is 153 and
// gives 0.6.
const Color FixtureSky = {0.2f, 0.4f, 0.6f, 1.0f};  // Materials/TestSky "#336699ff"

// The order must stay that of Shown(), because the switch test uses a value of this enum as an
// index into that vector: GamePlay is 2, the last entry.
enum class Panel { MainMenu, PlayerSelection, GamePlay };

// Checks each channel on its own, so a failure names the channel as well as the reason given in
// `what`.
void ExpectNear(Color actual, Color expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

// Kept free of gtest's base class so that it can be shared: fixtures with and without parameters
// inherit it, and the restore test makes one per case inside a loop.
struct InterfaceFixture {
    Engine::TestEngine engine;
    // Not owned. The object belongs to the loaded scene, so the pointer is stale once another
    // scene replaces it, until Load fetches it again.
    PTK_InterfaceController* controller = nullptr;

    void Load(const char* scene) {
        FlowTest::UseFixtures();
        // The event list is static and outlives a scene, so entries from earlier objects are
        // dropped before the new scene adds its own.
        LifecycleProbe::Events().clear();
        Engine::SceneManager::LoadScene(scene);
        // The load needs a frame to take place; looked up earlier, the controller would be missing
        // or the old one. Callers check the result for null.
        engine.StepFrames(1);
        controller = PTK_InterfaceController::Instance();
    }
    GameObject* Get(Panel p) const {
        switch (p) {
            case Panel::MainMenu: return controller->MainMenu.Get();
            case Panel::PlayerSelection: return controller->PlayerSelection.Get();
            default: return controller->GamePlay.Get();
        }
    }
    // Shows only `p`, without a switch.
    void ShowOnly(Panel p) {
        // Goes past the controller, so there is no fade and no change of time scale. The probes
        // still record these changes, so a test that compares events clears them afterwards.
        for (Panel q : {Panel::MainMenu, Panel::PlayerSelection, Panel::GamePlay}) Get(q)->SetActive(q == p);
    }
    std::vector<bool> Shown() const {
        return {Get(Panel::MainMenu)->ActiveSelf(), Get(Panel::PlayerSelection)->ActiveSelf(),
                Get(Panel::GamePlay)->ActiveSelf()};
    }
    Color Sky() const { return controller->skybox->GetColor(PTK_InterfaceController::SkyColorProperty); }
};

struct InterfaceTest : ::testing::Test, InterfaceFixture {
    void SetUp() override {
        Load("Panels");
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies can use the
        // controller without checking it again.
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override { LifecycleProbe::Events().clear(); }
};

}  // namespace

struct CreationCase {
    const char* scene;
    std::vector<bool> shown;  // MainMenu, PlayerSelection, GamePlay
};

// Has no SetUp that loads, because the scene is the parameter; the test calls Load and checks the
// controller itself.
class InterfaceCreationTest : public ::testing::TestWithParam<CreationCase>, public InterfaceFixture {};

TEST_P(InterfaceCreationTest, AtCreationTheMainMenuIsShownUnlessTheScenesActivationIsKept) {
    // Both fixture scenes author the player selection as the only active panel.
    Load(GetParam().scene);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(Shown(), GetParam().shown);
    ExpectNear(controller->startColor, FixtureSky, 1e-3f, "the sky's colour is taken at creation");
}

// Both scenes start as {false, true, false}. In "Panels" the controller turns that into the main
// menu alone, while "PanelsKept" comes through unchanged.
INSTANTIATE_TEST_SUITE_P(Activation, InterfaceCreationTest,
                         ::testing::Values(CreationCase{"Panels", {true, false, false}},
                                           CreationCase{"PanelsKept", {false, true, false}}));

// One switch to try: `from` is put in place with ShowOnly, so a case does not depend on the panel
// the previous one ended with.
struct SwitchCase {
    const char* name;
    Panel from;
    std::function<void(PTK_InterfaceController&)> operation;
    Panel to;
};

TEST_F(InterfaceTest, WithFadingOffEverySwitchHappensWithinTheCallAndRestoresTheDefaultTimeScale) {
    PTKSettings::Instance().FadeTransition = false;
    // Neither 1 nor the 0.01 set below, so the check can tell the configured default from a fixed
    // normal speed or an untouched scale.
    PTKSettings::Instance().DefaultTimeScale = 0.75f;
    const std::vector<SwitchCase> cases = {
        {"StartGamePlay", Panel::MainMenu, [](auto& c) { c.StartGamePlay(); }, Panel::GamePlay},
        {"StartPlayerSelection", Panel::MainMenu, [](auto& c) { c.StartPlayerSelection(); }, Panel::PlayerSelection},
        {"StartMainMenu(GamePlay)", Panel::GamePlay, [](auto& c) { c.StartMainMenu(Scenes::GamePlay); }, Panel::MainMenu},
        {"StartMainMenu(PlayerSelection)", Panel::PlayerSelection,
         [](auto& c) { c.StartMainMenu(Scenes::PlayerSelection); }, Panel::MainMenu},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShowOnly(c.from);
        // Set again for each case, because the switch before it has already restored the default.
        Engine::Time::SetTimeScale(0.01f);
        c.operation(*controller);
        std::vector<bool> expected(3, false);
        expected[static_cast<size_t>(c.to)] = true;
        EXPECT_EQ(Shown(), expected);
        EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.75f);
    }
}

TEST_F(InterfaceTest, StartMainMenuFromAnyOtherPanelValueDoesNothing) {
    GameManager::Instance();  // a fade system, so a faded switch could start
    ShowOnly(Panel::GamePlay);
    Engine::Time::SetTimeScale(0.01f);
    // The last entry is a bare number cast to the enum, so the refusal has to cover values without
    // a name too.
    for (Scenes from : {Scenes::SplashScreen, Scenes::MainMenu, Scenes::LoadingScreen, static_cast<Scenes>(99)}) {
        controller->StartMainMenu(from);
        // Long enough for a wrongly started switch to show, as the fixture overlay covers the
        // screen after about 0.5 s. These are real seconds, so the tiny time scale does not
        // shorten the wait.
        engine.StepSeconds(1.2);
        EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
        EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 0.01f);
        EXPECT_EQ(FlowTest::FadeState(), "Clear");
    }
}

TEST_F(InterfaceTest, ReloadGamePlayWithFadingOffRunsTheDisableAndThenTheEnableHandlerOnce) {
    PTKSettings::Instance().FadeTransition = false;
    ShowOnly(Panel::GamePlay);
    // Drops the events that ShowOnly just caused; otherwise they would come before the two
    // expected ones.
    LifecycleProbe::Events().clear();
    controller->ReloadGamePlay();
    // No frame is stepped after the call, so both handlers must have run inside it, the hiding
    // first.
    EXPECT_EQ(LifecycleProbe::Texts(), (std::vector<std::string>{"GamePlay:disable", "GamePlay:enable"}));
    EXPECT_TRUE(Get(Panel::GamePlay)->ActiveSelf());
}

TEST_F(InterfaceTest, WithFadingOnThePanelsChangeOnlyWhenTheScreenIsCovered) {
    GameManager::Instance();
    ASSERT_TRUE(PTKSettings::EnableFadeTransition());
    Engine::Time::SetTimeScale(0.01f);
    LifecycleProbe::Events().clear();
    // Real time is used because the probes stamp their events with it, and the time scale changes
    // during the call.
    const double requested = Engine::Time::RealtimeSinceStartup();
    controller->StartGamePlay();
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f) << "the time scale is restored at the call";
    // Ends before the cover at 0.5 s, so the old panel must still be the one shown.
    engine.StepSeconds(0.4);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    ASSERT_TRUE(engine.StepUntil([&] { return Get(Panel::GamePlay)->ActiveSelf(); }, 1.0));
    EXPECT_FALSE(Get(Panel::MainMenu)->ActiveSelf());
    EXPECT_EQ(LifecycleProbe::Texts(), (std::vector<std::string>{"MainMenu:disable", "GamePlay:enable"}));
    // The panels can change only on a frame, so the cover may be seen up to one frame away from
    // 0.5 s; the 1e-6 absorbs rounding.
    EXPECT_NEAR(LifecycleProbe::Events().front().realtime - requested, 0.5, Frame + 1e-6);
}

TEST_F(InterfaceTest, WithFadingOnButNoFadeSystemTheSwitchHappensAtOnce) {
    // Nothing has touched the game manager in this test, so no fade system was made although
    // fading is enabled.
    ASSERT_EQ(FadeSystem::Instance(), nullptr);
    controller->StartPlayerSelection();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(engine.LogContains("no fade system"));
}

TEST_F(InterfaceTest, ASecondControllerStaysInert) {
    PTKSettings::Instance().FadeTransition = false;
    // Moves away from the main menu, so a second controller that applied the usual panel at
    // creation would be caught.
    controller->StartGamePlay();
    GameObject* object = GameObject::Create("SecondController");
    // Deactivated before the component is added, so that its panels are assigned before it first
    // becomes active.
    object->SetActive(false);
    auto* second = object->AddComponent<PTK_InterfaceController>();
    second->MainMenu = Get(Panel::MainMenu);
    second->PlayerSelection = Get(Panel::PlayerSelection);
    second->GamePlay = Get(Panel::GamePlay);
    object->SetActive(true);
    EXPECT_EQ(PTK_InterfaceController::Instance(), controller);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true})) << "the panels are not touched";
    EXPECT_EQ(second->skybox, nullptr);

    // Ten seconds of waiting and five of blending, which puts the registered controller in the
    // middle of a blend.
    engine.StepSeconds(15);
    ASSERT_TRUE(controller->lerpingColor) << "the registered controller drifts the sky";
    EXPECT_FALSE(second->lerpingColor);
    EXPECT_EQ(second->skyboxTimer, 0.0f);
    Color before = Sky();
    // Disabling the registered controller would put the starting colour back; the inert one must
    // not, or it would undo the other's drift.
    second->SetEnabled(false);
    EXPECT_EQ(Sky(), before) << "disabling the inert one restores nothing";
}

struct DriftCase {
    float timeScale;
};

class SkyDriftTest : public ::testing::TestWithParam<DriftCase>, public InterfaceFixture {};

TEST_P(SkyDriftTest, TheSkyBeginsABlendAfterTheIntervalAndReachesTheNewColourOneBlendLater) {
    // Seeded before the load, so that the drawn target colours repeat from run to run.
    Engine::Random::Seed(5);
    Load("Panels");
    ASSERT_NE(controller, nullptr);
    const float scale = GetParam().timeScale;
    Engine::Time::SetTimeScale(scale);
    // At scale 1 this is 10 s, at scale 0.5 it is 20 s. A drift driven by real time would begin
    // too early in the second case.
    const double interval = 10.0 / scale;  // real seconds of ten seconds of game time

    // Stops three frames short, and the six-frame wait below reaches three frames past the
    // interval, so the start is pinned from both sides.
    engine.StepSeconds(interval - 3 * Frame);
    EXPECT_FALSE(controller->lerpingColor);
    ExpectNear(Sky(), FixtureSky, 1e-6f, "unchanged before the interval");
    ASSERT_TRUE(engine.StepUntil([&] { return controller->lerpingColor; }, 6 * Frame));
    ExpectNear(controller->lerpStartColor, FixtureSky, 1e-6f, "the blend starts from the current colour");
    const Color target = controller->lerpEndColor;
    EXPECT_FLOAT_EQ(target.a, 1.0f);

    engine.StepSeconds(interval / 2);
    // At scale 1 a frame is 1/600 of a ten-second blend and moves a channel by at most about
    // 0.0017, so 0.01 allows for a few frames.
    ExpectNear(Sky(), Color::Lerp(FixtureSky, target, 0.5f), 0.01f, "half-way after half a blend");
    // One frame short of the whole blend, so that the colour is checked before the next blend
    // picks another target.
    engine.StepSeconds(interval / 2 - Frame);
    ExpectNear(Sky(), target, 1e-3f, "at the new colour after a whole blend");

    ASSERT_TRUE(engine.StepUntil([&] { return controller->lerpEndColor != target; }, 4 * Frame))
        << "the next blend follows without a pause";
    ExpectNear(controller->lerpStartColor, target, 1e-3f, "it starts where the last one ended");
    EXPECT_TRUE(controller->lerpingColor);
    ExpectNear(Sky(), target, 0.01f, "and blends from there instead of jumping to its new colour");
}

INSTANTIATE_TEST_SUITE_P(GameTime, SkyDriftTest, ::testing::Values(DriftCase{1.0f}, DriftCase{0.5f}));

TEST_F(InterfaceTest, AColourChangeDuringAnUnfinishedBlendContinuesSmoothlyFromTheCurrentColour) {
    Engine::Random::Seed(11);
    controller->colorLerpSpeed = 0.05f;  // blends of 20 s, changes every 10 s
    // The first change comes after 10 s; the extra second is only slack.
    ASSERT_TRUE(engine.StepUntil([&] { return controller->lerpingColor; }, 11.0));
    const Color firstTarget = controller->lerpEndColor;
    Color previous = Sky();
    float largestStep = 0;
    // The target changes again 10 s later, when the slow blend is about half done (10 × 0.05 =
    // 0.5). The 10.5 s limit ends the loop if no change comes.
    for (int i = 0; i < engine.FramesFor(10.5) && controller->lerpEndColor == firstTarget; ++i) {
        engine.StepFrames(1);
        Color now = Sky();
        // The frame on which the target changes is measured too, as the loop condition is tested
        // only afterwards. That frame is where a jump would appear.
        largestStep = std::max({largestStep, std::abs(now.r - previous.r), std::abs(now.g - previous.g),
                                std::abs(now.b - previous.b)});
        previous = now;
    }
    ASSERT_NE(controller->lerpEndColor, firstTarget) << "a second change began";
    EXPECT_TRUE(controller->lerpingColor);
    // An ordinary frame moves a channel by at most 0.05 / 60, about 0.0008, so the limit leaves
    // room for the blend but not for a visible jump.
    EXPECT_LT(largestStep, 0.01f) << "the sky never jumps";
    ExpectNear(controller->lerpStartColor, previous, 0.01f, "the new blend starts at the colour shown");
}

// One way for the controller to stop. The engine is passed along because replacing the scene needs
// a frame to take effect.
struct RestoreCase {
    const char* name;
    std::function<void(PTK_InterfaceController&, Engine::TestEngine&)> leave;
};

TEST(SkyRestore, LeavingTheControllerInTheMiddleOfABlendRestoresTheStartingColour) {
    const std::vector<RestoreCase> cases = {
        {"component disabled", [](auto& c, auto&) { c.SetEnabled(false); }},
        {"object deactivated", [](auto& c, auto&) { c.GetGameObject().SetActive(false); }},
        {"scene replaced",
         [](auto&, auto& engine) {
             Engine::SceneManager::LoadScene("Room");
             engine.StepFrames(1);
         }},
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine and scene for each case, since the previous case has disabled or removed
        // its controller.
        InterfaceFixture f;
        f.Load("Panels");
        ASSERT_NE(f.controller, nullptr);
        // Holds a share of the material, so that it can still be read after the scene and its
        // controller are gone.
        std::shared_ptr<Engine::MaterialAsset> sky = f.controller->skybox;
        // The controller colours the very material the renderer uses and not a copy, which is why
        // it has to put the colour back.
        ASSERT_EQ(sky, Engine::RenderSettings::Skybox());
        f.engine.StepSeconds(15);
        ASSERT_TRUE(f.controller->lerpingColor);
        // Without a changed colour at this point the final check would pass even if nothing were
        // restored.
        ASSERT_NE(sky->GetColor("_Color1"), FixtureSky);
        c.leave(*f.controller, f.engine);
        ExpectNear(sky->GetColor("_Color1"), FixtureSky, 1e-6f, "restored");
    }
}

TEST_F(InterfaceTest, PanelActivationChangesAreTraced) {
    const std::string path = engine.DataDir() + "/trace.jsonl";
    ASSERT_TRUE(Engine::Trace::Open(path));
    // The controller from SetUp reported its panels before the trace was open, so the scene is
    // loaded again to get those lines into the file.
    Load("Panels");  // a new controller reports the panels it starts with
    PTKSettings::Instance().FadeTransition = false;
    controller->StartGamePlay();
    controller->ReloadGamePlay();
    PTKSettings::Instance().FadeTransition = true;
    // Brings in the fade system only now; the switches above did not need one, and the next one
    // should wait for the cover.
    GameManager::Instance();
    controller->StartMainMenu(Scenes::GamePlay);

    // Reads the whole file anew at each call, so the expected lists grow and are never reset.
    auto panelLines = [&] {
        std::vector<std::string> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            // The last argument turns parse exceptions off: a line that is not valid JSON comes
            // back as discarded and is skipped.
            Engine::Json j = Engine::Json::parse(line, nullptr, false);
            if (!j.is_discarded() && j["event"] == "panel")
                out.push_back(j["name"].get<std::string>() + (j["active"].get<bool>() ? " on" : " off"));
        }
        return out;
    };
    const std::vector<std::string> beforeCover = {
        "MainMenu on", "PlayerSelection off", "GamePlay off",  // at creation
        "MainMenu off", "GamePlay on",                         // StartGamePlay
        "GamePlay off", "GamePlay on",                         // ReloadGamePlay
    };
    EXPECT_EQ(panelLines(), beforeCover) << "a faded switch is reported when it happens, at full cover";
    // Lets the fade reach its cover and clear again, so that the next switch starts from a clear
    // overlay.
    engine.StepSeconds(1.2);
    std::vector<std::string> all = beforeCover;
    all.insert(all.end(), {"GamePlay off", "MainMenu on"});
    EXPECT_EQ(panelLines(), all);

    controller->StartGamePlay();
    engine.StepSeconds(1.2);
    controller->ReloadGamePlay();  // a faded restart hides and shows the same panel
    engine.StepSeconds(1.2);
    all.insert(all.end(), {"MainMenu off", "GamePlay on", "GamePlay off", "GamePlay on"});
    EXPECT_EQ(panelLines(), all);
    // The trace is global, so left open it would go on recording into this test's file.
    Engine::Trace::Close();
}
