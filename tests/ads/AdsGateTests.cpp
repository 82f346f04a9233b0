/*
 * Checks which kit log lines and ad events the AdsManager calls leave behind while the mediation
 * layer is missing, present but not started, or ready. The table tests build an AdsWorld, put the
 * layer into a state, make the call and compare the recorded lines with the expected ones. Such
 * lists are compared whole, so an extra line fails a test just as a missing one does. The last two
 * tests add TollgateLayer components themselves to follow how the shared instance comes and goes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Scene/Scene.h"
#include "tests/ads/AdsTestSupport.h"

using namespace AdsTesting;

namespace {

using Lines = std::vector<std::string>;

// A call with its name, so that one loop can run many requests and a failure message can tell
// which one went wrong.
struct Request {
    const char* name;
    std::function<void()> call;
};

// These requests serve two tests, the gate test and the one with cross promotion off, which expect
// different lines from them.
const Request ShowIcon{"ShowCrosspromoIcon", [] { AdsManager::ShowCrosspromoIcon(); }};
const Request HideIcon{"HideCrosspromoIcon", [] { AdsManager::HideCrosspromoIcon(); }};
const Request ShowVideo{"ShowCrosspromoVideo", [] { AdsManager::ShowCrosspromoVideo(); }};
const Request HideVideo{"HideCrosspromoVideo", [] { AdsManager::HideCrosspromoVideo(); }};
const Request ShowNative{"ShowCrosspromoNativeAd", [] { AdsManager::ShowCrosspromoNativeAd(); }};
const Request HideNative{"HideCrosspromoNativeAd", [] { AdsManager::HideCrosspromoNativeAd(); }};
const Request HouseAd{"ShowHouseAdvertisement",
                      [] { AdsManager::ShowHouseAdvertisement(PlacementNames::PlayerSelection); }};
const Request AlternatingAd{"ShowHouseAdvertisementConditional",
                            [] { AdsManager::ShowHouseAdvertisementConditional(PlacementNames::PlayerSelection); }};

// Expected where a house ad request ends in a network ad: the same line that ShowAdvertisement
// writes, here for PlayerSelection.
const std::string PlayerSelectionNetworkLine = "Show Advertisement Called ----------> Placement Name : PlayerSelection";

}  // namespace

TEST(AdsManagerGate, EveryGatedRequestIsDroppedUntilTheMediationLayerExistsAndHasStarted) {
    struct Case {
        Request request;
        Lines readyLines;  // with the layer initialised
    };
    // Empty readyLines mean that a started layer takes the request without any kit line, as the
    // scene and level events do.
    const Case cases[] = {
        {{"ShowAdvertisement", [] { AdsManager::ShowAdvertisement(PlacementNames::MainMenu); }},
         {"Show Advertisement Called ----------> Placement Name : MainMenu"}},
        {HouseAd, {PlayerSelectionNetworkLine}},
        {AlternatingAd, {PlayerSelectionNetworkLine}},
        {{"ShowBanner", [] { AdsManager::ShowBanner(PlacementNames::MainMenu); }},
         {"Show Banner Called ----------> Placement Name : MainMenu"}},
        {{"HideBanner", [] { AdsManager::HideBanner(); }}, {"Hide Banner Called ---------->"}},
        {{"ShowRewardedVideo", [] { AdsManager::ShowRewardedVideo(); }}, {"Rewarded Video Called ----------> Generic"}},
        {ShowIcon, {"Show Crosspromo Icon Called ---------->"}},
        {HideIcon, {"Hide Crosspromo Icon Called ---------->"}},
        {ShowVideo, {"Show Crosspromo Video Called ---------->"}},
        {HideVideo, {"Hide Crosspromo Video Called ---------->"}},
        {ShowNative, {"Show Crosspromo NativeAd Called ---------->"}},
        {HideNative, {"Hide Crosspromo NativeAd Called ---------->"}},
        {{"SceneLoadEvent", [] { AdsManager::SceneLoadEvent("GamePlay"); }}, {}},
        {{"SceneLoadEvent with level", [] { AdsManager::SceneLoadEvent("GamePlay", 3); }}, {}},
        {{"LevelStartEvent", [] { AdsManager::LevelStartEvent(3); }}, {}},
        {{"LevelCompletedEvent", [] { AdsManager::LevelCompletedEvent(3); }}, {}},
        {{"LevelFailedEvent", [] { AdsManager::LevelFailedEvent(3); }}, {}},
    };
    for (const Case& c : cases) {
        AdsWorld world;
        // One world goes through the three states in the order in which a layer comes up, so each
        // request is also tried after it was dropped.
        for (Layer layer : {Layer::Missing, Layer::Uninitialized, Layer::Ready}) {
            world.SetLayer(layer);
            // Clears whatever the previous state or SetLayer recorded, so that the comparison sees
            // this call alone.
            world.ClearRecords();
            c.request.call();
            // Exactly one refusal line is expected: a missing layer is reported as not available
            // and must not be reported as not initialised as well.
            const Lines expected = layer == Layer::Missing         ? Lines{NotAvailable}
                                   : layer == Layer::Uninitialized ? Lines{NotInitialized}
                                                                   : c.readyLines;
            EXPECT_EQ(world.KitLines(), expected) << c.request.name << " with " << LayerName(layer);
        }
    }
}

TEST(AdsManagerGate, TheInitialisationCheckAloneStillAnswersFalseWithoutAnyMediationLayer) {
    AdsWorld world;
    EXPECT_FALSE(AdsManager::IsTGInitialized());
    // A new world has no layer. The check has to name that as the reason, not a start-up that is
    // still to come.
    EXPECT_EQ(world.KitLines(), Lines{NotAvailable});
}

TEST(AdsManagerGate, TheGateChecksReportTheLayerState) {
    struct Case {
        Layer layer;
        bool available;
        bool initialized;
    };
    // Layer::Missing is not in this table; the test above asks the initialisation check about it.
    const Case cases[] = {
        {Layer::Uninitialized, true, false},
        {Layer::Ready, true, true},
    };
    for (const Case& c : cases) {
        AdsWorld world;
        world.SetLayer(c.layer);
        EXPECT_EQ(AdsManager::IsTGAvailable(), c.available) << LayerName(c.layer);
        EXPECT_EQ(AdsManager::IsTGInitialized(), c.initialized) << LayerName(c.layer);
        // Both checks have run by now, yet an uninitialised layer may leave the line only once, so
        // just one of them may write it.
        EXPECT_EQ(world.CountKitLine(NotInitialized), c.initialized ? 0 : 1) << LayerName(c.layer);
        EXPECT_EQ(world.CountKitLine(NotAvailable), 0) << LayerName(c.layer);
    }
}

TEST(AdsManagerGate, WithCrossPromotionOffIconAndVideoStillMeetTheGateWhileNativeAdsAndHouseAdsStaySilent) {
    struct Case {
        Request request;
        Layer layer;
        Lines lines;
    };
    // The lines show which check comes first. Icon and video requests meet the gate before the
    // switch, so a missing layer is still reported; native and house ads stop at the switch and
    // leave no line even then.
    const Case cases[] = {
        {ShowIcon, Layer::Missing, {NotAvailable}},
        {HideIcon, Layer::Uninitialized, {NotInitialized}},
        {ShowVideo, Layer::Uninitialized, {NotInitialized}},
        {HideVideo, Layer::Missing, {NotAvailable}},
        {ShowIcon, Layer::Ready, {}},
        {HideVideo, Layer::Ready, {}},
        {ShowNative, Layer::Missing, {}},
        {HideNative, Layer::Uninitialized, {}},
        {ShowNative, Layer::Ready, {}},
        {HouseAd, Layer::Missing, {}},
        {HouseAd, Layer::Ready, {}},
        // The alternating placement falls back to a network ad, which has a gate of its own.
        {AlternatingAd, Layer::Missing, {NotAvailable}},
        {AlternatingAd, Layer::Ready, {PlayerSelectionNetworkLine}},
    };
    for (const Case& c : cases) {
        AdsWorld world;
        world.SetLayer(c.layer);
        PTKSettings::Instance().EnableCrossPromo = false;
        c.request.call();
        EXPECT_EQ(world.KitLines(), c.lines) << c.request.name << " with " << LayerName(c.layer);
    }
}

TEST(AdsManagerGate, RewardedVideoAvailabilityIsFalseWithoutAMediationLayerAndNeverRestartsItsStartUp) {
    for (Layer layer : {Layer::Missing, Layer::Uninitialized}) {
        AdsWorld world;
        world.SetLayer(layer);
        EXPECT_FALSE(AdsManager::IsRewardVideoAvailable()) << LayerName(layer);
        // A gated call would leave NotAvailable in the first round and NotInitialized in the
        // second.
        EXPECT_EQ(world.KitLines(), Lines{}) << LayerName(layer) << ": the question has no gate";
    }
}

TEST(AdsManagerTrace, EveryRequestIsTracedAsAnAdEventWithItsArgumentsEvenWhenDropped) {
    // No layer is set in this world, so gated requests such as ShowBanner are dropped, and their
    // events must be recorded all the same.
    AdsWorld world;
    // This call leaves two events, its own and that of the house ad request it passes on to, so
    // the seven calls here make eight events.
    AdsManager::ShowAds(AdPlacements(true, PlacementNames::LoadingScreen, PlacementTypes::CrossPromo));
    AdsManager::ShowBanner(PlacementNames::MainMenu);
    AdsManager::IsRewardVideoAvailable();
    AdsManager::SceneLoadEvent("MainMenu");
    AdsManager::SceneLoadEvent("GamePlay", 4);
    AdsManager::LevelCompletedEvent(7);
    AdsManager::HideCrosspromoNativeAd();

    std::vector<Engine::Json> requests;
    // Each event is taken as a copy, since keys are erased from it below.
    for (Engine::Json event : world.AdEvents()) {
        // These keys belong to each event whatever the call. They are checked for presence and
        // then removed, because values such as the time differ between runs and would spoil the
        // exact comparison.
        for (const char* key : {"frame", "time", "realtime", "event"}) {
            EXPECT_TRUE(event.contains(key)) << key;
            event.erase(key);
        }
        requests.push_back(event);
    }
    // Order counts, and so does an absent key: the scene event without a level must have no
    // "level" at all, while the one with level 4 carries it.
    const std::vector<Engine::Json> expected = {
        {{"call", "ShowAds"}, {"placement", "LoadingScreen"}, {"type", "CrossPromo"}, {"use", true}},
        {{"call", "ShowHouseAdvertisement"}, {"placement", "LoadingScreen"}},
        {{"call", "ShowBanner"}, {"placement", "MainMenu"}},
        {{"call", "IsRewardVideoAvailable"}},
        {{"call", "SceneLoadEvent"}, {"scene", "MainMenu"}},
        {{"call", "SceneLoadEvent"}, {"scene", "GamePlay"}, {"level", 4}},
        {{"call", "LevelCompletedEvent"}, {"level", 7}},
        {{"call", "HideCrosspromoNativeAd"}},
    };
    EXPECT_EQ(requests, expected);
}

TEST(TollgateInstance, ExistsOnlyWhileAMediationComponentLives) {
    AdsWorld world;
    EXPECT_EQ(TollgateLayer::Instance(), nullptr) << "this world has no game manager to create the mediation layer";

    Engine::GameObject* object = Engine::GameObject::Create("Tollgate");
    TollgateLayer* tollgate = object->AddComponent<TollgateLayer>();
    // No frame runs after AddComponent, so the layer has to register itself while it is being
    // added.
    EXPECT_EQ(TollgateLayer::Instance(), tollgate);
    EXPECT_FALSE(tollgate->IsInitialized);
    ASSERT_NE(object->GetScene(), nullptr);
    EXPECT_TRUE(object->GetScene()->persistent) << "the layer outlives scene loads";
    AdsManager::HideBanner();
    EXPECT_EQ(world.KitLines(), Lines{NotInitialized}) << "the request reached the layer";

    Engine::Destroy(object);
    // The instance must be gone as soon as Destroy returns, again with no frame in between.
    EXPECT_EQ(TollgateLayer::Instance(), nullptr);
    // Without this the NotInitialized line from the first HideBanner would still be in the list
    // compared below.
    world.ClearRecords();
    AdsManager::HideBanner();
    EXPECT_EQ(world.KitLines(), Lines{NotAvailable});
}

TEST(TollgateInstance, ASecondMediationComponentRemovesItsOwnObjectAndLeavesTheFirstInPlace) {
    AdsWorld world;
    TollgateLayer* first = Engine::GameObject::Create("Tollgate")->AddComponent<TollgateLayer>();
    Engine::GameObject* duplicate = Engine::GameObject::Create("Tollgate (copy)");
    // Taken before the second layer is added, because adding it destroys the object. The raw
    // pointer would then dangle, while the handle reads as null.
    Engine::Handle<Engine::GameObject> duplicateHandle(duplicate);
    duplicate->AddComponent<TollgateLayer>();
    // The first layer stays the shared instance; the newcomer must neither replace it nor clear it
    // on its way out.
    EXPECT_EQ(TollgateLayer::Instance(), first);
    EXPECT_EQ(duplicateHandle.Get(), nullptr);
}
