/*
 * Tests how game events raised through AdsManager and the mediation layer become analytics events.
 * Each bridge test builds a MediationWorld, usually starts it and clears what the start recorded,
 * then raises events and compares up to three outputs: the queue file on disk, the trace and the
 * layer's log lines. Further tests cover the rules for event ids, an empty key, a queue left by an
 * earlier run and a missing settings object.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Tollgate/TG_GameAnalytics.h"
#include "tests/mediation/MediationSupport.h"

namespace MediationTesting {
namespace {

using HalvaneInteractive::Shared::AdTypes;
using HalvaneInteractive::Tollgate::TG_GameAnalytics;

// Reads one JSON value per line, oldest first. A missing file gives an empty list, because the
// first getline fails. A line that does not parse becomes a discarded value instead of throwing,
// so it still counts towards the size.
std::vector<Engine::Json> Queue(const MediationWorld& world) {
    std::vector<Engine::Json> out;
    std::ifstream in(world.engine.DataDir() + "/" + GameAnalytics::QueueFile);
    for (std::string line; std::getline(in, line);) out.push_back(Engine::Json::parse(line, nullptr, false));
    return out;
}

TEST(AnalyticsBridge, WinningLevelThreeSendsOneProgressionCompleteNamedThree) {
    MediationWorld world;
    world.Start();
    // Starting the world may record events of its own; clearing them lets the test expect exactly
    // one.
    world.ClearRecords();
    AdsManager::LevelCompletedEvent(3);
    const auto queue = Queue(world);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0]["category"], "progression");
    EXPECT_EQ(queue[0]["progression_status"], "Complete");
    EXPECT_EQ(queue[0]["progression_01"], "3");
    // A level event has a single part, so the second field must be absent, not empty.
    EXPECT_FALSE(queue[0].contains("progression_02"));
    EXPECT_EQ(world.CountLayerLine("GameAnalytics: Level Win -> Level : 3"), 1);
    const auto traced = world.trace.Events("analytics");
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0]["kind"], "progression");
    EXPECT_EQ(traced[0]["id"], "Complete:3");
}

// One call of each kind, compared as whole lists, so a missing, extra or reordered event fails. A
// scene load without a level leaves the last part out: Start:MainMenu against Start:GamePlay:2.
TEST(AnalyticsBridge, SceneAndLevelEventsSendTheirProgressionsAndLines) {
    MediationWorld world;
    world.Start();
    world.ClearRecords();
    AdsManager::LevelStartEvent(2);
    AdsManager::SceneLoadEvent("GamePlay", 2);
    AdsManager::SceneLoadEvent("MainMenu");
    AdsManager::LevelFailedEvent(2);
    std::vector<std::string> ids;
    for (const Engine::Json& e : world.trace.Events("analytics")) ids.push_back(e["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"Start:2", "Start:GamePlay:2", "Start:MainMenu", "Fail:2"}));
    EXPECT_EQ(world.LayerLines(), (std::vector<std::string>{"GameAnalytics: Level Start -> Level : 2",
                                                             "GameAnalytics: Scene Started -> Scene Name : GamePlay | Level : 2",
                                                             "GameAnalytics: Scene Started -> Scene Name : MainMenu",
                                                             "GameAnalytics: Level Fail -> Level : 2"}));
}

TEST(AnalyticsBridge, ACrossPromotionViewSendsItsDesignEventAndAnUnfitNameIsMadeToFit) {
    struct Case {
        std::string app;
        std::string id;
    };
    // The colon separates the parts of an id, so one inside a name turns into an underscore. The
    // long name is cut to 32 characters, ending in the T of That, and an empty name becomes a
    // single underscore because a part may not be empty.
    const Case cases[] = {
        {"Example", "HalvaneAds:Displayed:Google:BANNER:Example"},
        {"Heist: The Sequel", "HalvaneAds:Displayed:Google:BANNER:Heist_ The Sequel"},
        {"A Very Long Promoted Game Name That Goes On", "HalvaneAds:Displayed:Google:BANNER:A Very Long Promoted Game Name T"},
        {"", "HalvaneAds:Displayed:Google:BANNER:_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        // A fresh world for each name keeps the counts at one.
        MediationWorld world;
        world.Start();
        world.ClearRecords();
        world.Layer().CrossPromoAdDisplayed(AdTypes::BANNER, c.app);
        const auto traced = world.trace.Events("analytics");
        ASSERT_EQ(traced.size(), 1u);
        EXPECT_EQ(traced[0]["kind"], "design");
        EXPECT_EQ(traced[0]["id"], c.id);
        EXPECT_EQ(world.CountLayerLine("GameAnalytics: HalvaneAds [BANNER] : Displayed -> Application Name : " + c.app +
                                       " Platform: Google"),
                  1)
            << "the log keeps the name as it is";
    }
}

TEST(AnalyticsBridge, WithAnEmptyKeyEventsAreDroppedAndAResumeDoesNotReconnect) {
    MediationWorld world;
    // Cleared before the start, since the key has to be missing when the layer sets itself up.
    TGSettings::Instance().MEDKEY_Google.clear();
    world.Start();
    // The SDK does come up, so the events below are dropped because of the key and not for lack of
    // initialisation.
    EXPECT_TRUE(GameAnalytics::IsInitialized());
    EXPECT_EQ(Attribution::ConnectCount(), 1);
    world.ClearRecords();
    AdsManager::LevelCompletedEvent(3);
    AdsManager::SceneLoadEvent("GamePlay", 3);
    // A pause and a resume together; the connect count must stay at the 1 from the start.
    world.Layer().OnApplicationPause(true);
    world.Layer().OnApplicationPause(false);
    EXPECT_TRUE(world.trace.Events("analytics").empty());
    EXPECT_TRUE(Queue(world).empty());
    EXPECT_EQ(Attribution::ConnectCount(), 1);
}

TEST(AnalyticsBridge, EventIdsFollowTheSdksRulesAndARefusedOneIsWarnedAndNotQueued) {
    // The pairs sit on either side of each limit: 32 characters pass and 33 fail, five parts pass
    // and six fail. An empty part fails at the start, in the middle and at the end, and so does a
    // character outside the accepted set, such as an accented letter, a semicolon or a line break.
    const std::pair<const char*, bool> ids[] = {
        {"HalvaneAds:Displayed:Google:BANNER:Example", true},
        {"a", true},
        {"Aa0 -_.()!?", true},
        {"12345678901234567890123456789012", true},
        {"123456789012345678901234567890123", false},
        {"a:b:c:d:e", true},
        {"a:b:c:d:e:f", false},
        {"", false},
        {"a::b", false},
        {"a:", false},
        {":a", false},
        {"caf\xc3\xa9", false},
        {"semi;colon", false},
        {"new\nline", false},
    };
    for (const auto& [id, valid] : ids) {
        SCOPED_TRACE(id);
        // Needs no running SDK: the whole table is checked before the world is built.
        EXPECT_EQ(GameAnalytics::IsValidEventId(id), valid);
    }
    MediationWorld world;
    world.Start();
    world.ClearRecords();
    EXPECT_FALSE(GameAnalytics::AddDesignEvent("a:b:c:d:e:f"));
    // Game:Play would pass as a two-part id, but here it is a single part of a progression, where
    // the separator is not allowed.
    EXPECT_FALSE(GameAnalytics::AddProgressionEvent(GameAnalytics::Progression::Start, "Game:Play"));
    EXPECT_TRUE(world.engine.LogContains("GameAnalytics: design event 'a:b:c:d:e:f' refused"));
    EXPECT_TRUE(Queue(world).empty());
}

TEST(AnalyticsBridge, TheQueueOfAnEarlierRunStaysAheadOfTheNextRunsEvents) {
    MediationWorld world;
    world.Start();
    AdsManager::LevelStartEvent(1);
    GameAnalytics::Reset();  // as a new run of the application finds the file
    ASSERT_TRUE(world.Layer()._GameAnalytics.Get());
    // Initialises the bridge alone instead of starting the world again, so the file from before
    // the reset is still there and the second event must be added after the first.
    world.Layer()._GameAnalytics.Get()->InitializeAnalytics();
    AdsManager::LevelStartEvent(2);
    const auto queue = Queue(world);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0]["progression_01"], "1");
    EXPECT_EQ(queue[1]["progression_01"], "2");
}

// The world is deliberately not started, so the SDK's only chance to come up is the call with a
// null settings pointer, which must report failure.
TEST(AnalyticsBridge, WithoutItsSettingsTemplateTheSdkStaysOffAndEventsAreRefused) {
    MediationWorld world;
    GameAnalyticsSDK::GameAnalyticsSettings* none = nullptr;
    EXPECT_FALSE(GameAnalytics::Initialize(none));
    EXPECT_FALSE(GameAnalytics::AddDesignEvent("a"));
    EXPECT_TRUE(world.engine.LogContains("GameAnalytics: design event 'a' refused: the SDK is not initialised"));
}

}  // namespace
}  // namespace MediationTesting
