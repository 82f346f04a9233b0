/*
 * Exercises the game manager singleton in a headless engine: what touching it creates, how often
 * it reads the save, and how it forwards score, outcome and reward calls. Two stub components
 * stand on either side of it: one subscribes to the initialisation event and removes itself while
 * being served, the other records what arrives through the controller interface. A controller is a
 * target only once InitializeGC has looked it up, so the tests create the object first and then
 * make that call. The manager and its helper objects outlast a scene load but end with the engine,
 * which gives each test a new start.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FadeSystem/FadeSystem.h"
#include "Portico/GameManager.h"
#include "Portico/PTK_SaveSystem.h"
#include "Portico/SaveData.h"
#include "Tollgate/Tollgate.h"
#include "engine/Content/Json.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Storage/Storage.h"
#include "engine/Resources/Resources.h"
#include "engine/Testing/TestEngine.h"
#include "shared/SharedUtils.h"
#include "tests/flow/FlowTestSupport.h"

using HalvaneInteractive::Portico::LossCause;
using HalvaneInteractive::Portico::PTK_SaveSystem;
using HalvaneInteractive::Portico::SaveData;
using HalvaneInteractive::Shared::SharedUtils;

namespace {

// A screen that follows the kit's pattern: subscribe, initialise, and remove itself when served.
class ScreenStub : public Engine::Component {
public:
    // A count and not a flag, so that a second delivery after the removal would show as 2.
    int served = 0;
    void Open() {
        GameManager& gm = GameManager::Instance();
        // Must come before InitializeGame, which raises the event within the call; subscribed
        // afterwards, this screen would miss its own raise.
        gm.OnGameInitialized.Add(this, &ScreenStub::InitializeController);
        gm.InitializeGame();
    }
    void InitializeController() {
        ++served;
        // The list of subscribers changes here while the event is being raised, so the event has
        // to allow that. Left subscribed, the screen would be served again by the next
        // InitializeGame call from anywhere.
        GameManager::Instance().OnGameInitialized.Remove(this, &ScreenStub::InitializeController);
    }
};

// Stands in for the gameplay controller: records what the manager forwards.
class GameplayStub : public Engine::Component, public IGameplayController {
public:
    // Holds the totals read back at each refresh, not the amounts added.
    std::vector<int> scoresShown;
    int wins = 0;
    std::vector<LossCause> losses;
    std::vector<int> rewardsShown;
    // The interface passes no value, so the score is read from the manager. The recorded number is
    // right only if the manager adds before it refreshes.
    void UpdateScore() override { scoresShown.push_back(GameManager::Instance().Score); }
    void GameWin() override { ++wins; }
    void GameLoose(LossCause cause) override { losses.push_back(cause); }
    // Stays false even after a recorded win, so the answer does not change in a test that sends
    // several outcomes in a row.
    bool IsGameEnded() const override { return false; }
    void OverrideRewardsValue(int rewardVal) override { rewardsShown.push_back(rewardVal); }
};

struct GameManagerTest : ::testing::Test {
    // A member of the fixture, so gtest builds and ends one engine per test, and the manager goes
    // with it.
    Engine::TestEngine engine;
    void SetUp() override { FlowTest::UseFixtures(); }
};

}  // namespace

TEST_F(GameManagerTest, TouchingInstanceTwiceCreatesOneManagerAndOnePersistentFadeSystemObject) {
    GameManager& first = GameManager::Instance();
    GameManager& second = GameManager::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(FlowTest::CountRootsNamed("FadeSystem"), 1);
    ASSERT_NE(FadeSystem::Instance(), nullptr);
    EXPECT_EQ(FadeSystem::Instance()->GetGameObject().Name(), "FadeSystem");
    EXPECT_NE(FlowTest::FadeAnimator(), nullptr) << "the overlay is built when the manager is created";

    // The count after the load tells two failures apart: 0 if the fade object went down with the
    // old scene, 2 if touching the manager again made another.
    Engine::SceneManager::LoadScene("Room");
    engine.StepFrames(2);
    GameManager::Instance();
    EXPECT_EQ(FlowTest::CountRootsNamed("FadeSystem"), 1) << "the fade object survives the load and is not made again";
    // Proves that the load took place; without it the persistence check above could pass on the
    // old world.
    EXPECT_EQ(FlowTest::CountRootsNamed("Room"), 1);
}

TEST_F(GameManagerTest, TheManagerCreatesOnePersistentMediationObjectUnlessTheSceneHasOne) {
    using HalvaneInteractive::Tollgate::Tollgate;
    GameManager::Instance();
    GameManager::Instance();
    EXPECT_EQ(FlowTest::CountRootsNamed("Tollgate"), 1);
    ASSERT_NE(Tollgate::Instance(), nullptr);
    EXPECT_EQ(Tollgate::Instance()->GetGameObject().Name(), "Tollgate");
    Engine::SceneManager::LoadScene("Room");
    engine.StepFrames(2);
    EXPECT_EQ(FlowTest::CountRootsNamed("Tollgate"), 1) << "the mediation object survives the load";

    // A first scene that brings its own mediation layer keeps it, and no "Tollgate" is made.
    GameManager::ResetForTests();
    // Dropping the manager leaves its mediation object in the world, so it is removed by hand, and
    // the frame after it gives the removal time to finish.
    Engine::Destroy(&Tollgate::Instance()->GetGameObject());
    engine.StepFrames(1);
    // Has to exist before the next Instance() call, because the manager makes its own mediation
    // object when it is created and finds none.
    Engine::GameObject::Create("Ads")->AddComponent<Tollgate>();
    GameManager::Instance();
    EXPECT_EQ(FlowTest::CountRootsNamed("Tollgate"), 0);
    EXPECT_EQ(Tollgate::Instance()->GetGameObject().Name(), "Ads");
}

TEST_F(GameManagerTest, InitializeGameThreeTimesReadsTheSaveOnceAndRaisesThreeTimes) {
    GameManager& gm = GameManager::Instance();
    int raises = 0;
    gm.OnGameInitialized.AddFunction([&] { ++raises; });
    gm.InitializeGame();
    ASSERT_TRUE(SaveData::Instance);
    // Kept only to compare addresses: the same pointer later means the save object was not
    // replaced.
    SaveData* loaded = SaveData::Instance.get();
    const std::string path = PTK_SaveSystem::GetSavePath();
    ASSERT_TRUE(Engine::Storage::Exists(path)) << "the first call creates the save file";

    // An edit outside the digest: a second read would take it.
    std::optional<std::string> text = Engine::Storage::ReadText(path);
    ASSERT_TRUE(text);
    Engine::Json file = Engine::Json::parse(*text);
    // Differs from the 1.0 held in memory, so this one value shows whether the file was read.
    file["MusicVolume"] = 0.3;
    ASSERT_TRUE(Engine::Storage::WriteText(path, file.dump(4)));

    gm.InitializeGame();
    gm.InitializeGame();
    EXPECT_EQ(raises, 3);
    EXPECT_EQ(SaveData::Instance.get(), loaded);
    EXPECT_FLOAT_EQ(SaveData::Instance->MusicVolume, 1.0f) << "the file was not read again";

    // The control for the check above: with no save in memory the call must go to the file.
    // Without it, 1.0 could also mean that the edited file had been refused.
    SaveData::Instance.reset();
    gm.InitializeGame();
    EXPECT_FLOAT_EQ(SaveData::Instance->MusicVolume, 0.3f) << "the edit is one a read would have seen";
}

TEST_F(GameManagerTest, EachScreenSubscriptionIsServedOnceByTheCallThatFollowsIt) {
    GameManager& gm = GameManager::Instance();
    auto* splash = Engine::GameObject::Create("Splash")->AddComponent<ScreenStub>();
    auto* menu = Engine::GameObject::Create("Menu")->AddComponent<ScreenStub>();
    // Four raises follow: the one inside splash->Open serves the splash, the next serves nobody,
    // the one inside menu->Open serves the menu, and the last again serves nobody.
    splash->Open();
    gm.InitializeGame();
    menu->Open();
    gm.InitializeGame();
    EXPECT_EQ(splash->served, 1);
    EXPECT_EQ(menu->served, 1);
    EXPECT_TRUE(gm.OnGameInitialized.Empty()) << "every screen removed its own subscription";
}

TEST_F(GameManagerTest, UpdateScoreAddsEachAmountAndRefreshesTheDisplayEachTime) {
    GameManager& gm = GameManager::Instance();
    auto* gameplay = Engine::GameObject::Create("GamePlay")->AddComponent<GameplayStub>();
    gm.InitializeGC();
    ASSERT_EQ(gm.Controller(), gameplay);
    // Traced totals: 0 + 5 = 5, then 5 - 2 = 3, with one refresh after each. Negative amounts are
    // taken as they are.
    gm.UpdateScore(5);
    gm.UpdateScore(-2);
    EXPECT_EQ(gm.Score, 3);
    EXPECT_EQ(gameplay->scoresShown, (std::vector<int>{5, 3}));
}

TEST_F(GameManagerTest, OutcomeAndRewardCallsReachTheRegisteredController) {
    GameManager& gm = GameManager::Instance();
    auto* inactive = Engine::GameObject::Create("OldRun");
    auto* stale = inactive->AddComponent<GameplayStub>();
    // Done before InitializeGC, whose search skips inactive objects. This one was created first,
    // so a search that ignored activation could have picked it.
    inactive->SetActive(false);
    auto* gameplay = Engine::GameObject::Create("GamePlay")->AddComponent<GameplayStub>();
    gm.InitializeGC();
    ASSERT_EQ(gm.Controller(), gameplay) << "a controller on an inactive object is not found";
    gm.GameWin();
    // Two different causes, since a single one could not tell a forwarded value from a fixed one.
    gm.GameLoose(LossCause::Guard);
    gm.GameLoose(LossCause::Blades);
    gm.UpdateRewards(40);
    EXPECT_EQ(gameplay->wins, 1);
    EXPECT_EQ(gameplay->losses, (std::vector<LossCause>{LossCause::Guard, LossCause::Blades})) << "the cause is carried";
    EXPECT_EQ(gameplay->rewardsShown, (std::vector<int>{40}));
    EXPECT_EQ(stale->wins, 0);
    EXPECT_TRUE(stale->losses.empty());
}

TEST_F(GameManagerTest, CallsWithoutARegisteredControllerAreLoggedAndIgnored) {
    // The log checks below depend on the kit's own messages, which this flag turns on.
    SharedUtils::EnableLogs = true;
    GameManager& gm = GameManager::Instance();
    gm.UpdateScore(4);
    gm.GameWin();
    EXPECT_EQ(gm.Score, 4) << "the score itself is still kept";
    EXPECT_TRUE(engine.LogContains("Portico: GameManager: GameWin ignored"));

    auto* object = Engine::GameObject::Create("GamePlay");
    auto* gameplay = object->AddComponent<GameplayStub>();
    gm.InitializeGC();
    ASSERT_EQ(gm.Controller(), gameplay);
    Engine::Destroy(object);
    // No frame has been stepped since Destroy, so the manager must notice at once that its target
    // is gone.
    EXPECT_EQ(gm.Controller(), nullptr) << "a destroyed controller is no target";
    // A loss this time, because the message for the ignored win is already in the log and would
    // satisfy a second check.
    gm.GameLoose(LossCause::Guard);
    EXPECT_TRUE(engine.LogContains("Portico: GameManager: GameLoose ignored"));
}

TEST_F(GameManagerTest, StartCounterCompleteRaisesItsEventForEverySubscriber) {
    GameManager& gm = GameManager::Instance();
    gm.StartCounterComplete();  // without subscribers: nothing happens
    int raised = 0;
    gm.OnStartCounterCompleted.AddFunction([&] { ++raised; });
    gm.OnStartCounterCompleted.AddFunction([&] { ++raised; });
    gm.StartCounterComplete();
    EXPECT_EQ(raised, 2);
}

TEST_F(GameManagerTest, ResetForTestsDropsTheManagerAndTheNextTouchStartsAfresh) {
    GameManager& gm = GameManager::Instance();
    // Both fields are moved away from their starting values, 0 and true, so that a manager which
    // kept its old state would fail below.
    gm.Score = 12;
    gm.FirstLaunch = false;
    // The reference gm must not be used after this call; the checks go through a new one.
    GameManager::ResetForTests();
    EXPECT_FALSE(GameManager::Exists());
    GameManager& fresh = GameManager::Instance();
    EXPECT_EQ(fresh.Score, 0);
    EXPECT_TRUE(fresh.FirstLaunch);
    EXPECT_EQ(FlowTest::CountRootsNamed("FadeSystem"), 1) << "the old fade system stays the only one";
}

TEST(GameManagerLifetime, StoppingTheEngineDropsTheManager) {
    {
        // A plain TEST with an inner scope, because the engine has to end before the last checks
        // run, and a fixture's engine would outlive the test body.
        Engine::TestEngine engine;
        FlowTest::UseFixtures();
        GameManager::Instance().Score = 9;
        ASSERT_TRUE(GameManager::Exists());
    }
    // Asks Exists() and not Instance(), which would create a new manager by being touched.
    EXPECT_FALSE(GameManager::Exists());
    EXPECT_EQ(FadeSystem::Instance(), nullptr);
}
