#include <gtest/gtest.h>

#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "tests/mediation/MediationSupport.h"

namespace MediationTesting {
namespace {

using HalvaneInteractive::Tollgate::TG_GameAnalytics;

TEST(MediationLayer, ASecondComponentRemovesItsOwnObjectAndLeavesTheInstance) {
    MediationWorld world;
    TollgateLayer* first = TollgateLayer::Instance();
    Engine::GameObject* second = Engine::GameObject::Create("Tollgate");
    // Adding the component is enough to destroy its object: no frame is stepped before the checks,
    // so the duplicate must give way at once.
    second->AddComponent<TollgateLayer>();
    EXPECT_FALSE(second->IsAlive());
    EXPECT_EQ(TollgateLayer::Instance(), first);
}

TEST(MediationLayer, AnEmptyKeyLeavesItUninitialisedLogsTheErrorAndStillStartsAnalyticsAndAttribution) {
    MediationWorld world;
    // The world runs as Platforms::Google, so this is the key the start-up reads. The Apple key
    // stays set and must not be used in its place.
    TGSettings::Instance().MEDKEY_Google.clear();
    world.Start();
    EXPECT_FALSE(world.Layer().IsInitialized);
    EXPECT_EQ(world.CountLayerLine("Mediation key is empty. Aborting initialization !"), 1);
    EXPECT_EQ(world.CountLayerLine("Initializing Crosspromo!"), 1);
    EXPECT_EQ(world.CountLayerLine("Initializing Analytics !"), 1);
    EXPECT_NE(world.Layer()._GameAnalytics.Get(), nullptr);
    EXPECT_TRUE(GameAnalytics::IsInitialized());
    EXPECT_EQ(Attribution::ConnectCount(), 1);
    EXPECT_FALSE(AdNetwork::IsStarted());
    EXPECT_TRUE(world.NetworkCalls().empty()) << "no SDK call without a key";
    const auto states = world.trace.Events("mediation");
    // Exactly one state is traced, so a failed start never also reports another state. The
    // assertion guards the indexing below.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["state"], "failed");
    EXPECT_EQ(states[0]["key"], "");
}

TEST(MediationLayer, ThePlatformChoosesTheAppKeyAmazonAndUdpTakingGooglesKey) {
    const std::pair<Platforms, const char*> cases[] = {
        {Platforms::Google, GoogleKey}, {Platforms::Amazon, GoogleKey}, {Platforms::UDP, GoogleKey}, {Platforms::Apple, AppleKey}};
    for (const auto& [platform, key] : cases) {
        MediationWorld world;
        // The platform is set after the world is built, because the MediationWorld constructor
        // puts it back to Google for each case.
        TGSettings::Instance().Platform = platform;
        world.Start();
        SCOPED_TRACE(std::string(Engine::EnumName(platform)));
        EXPECT_TRUE(world.Layer().IsInitialized);
        EXPECT_EQ(world.Layer().MED_KEY, key);
        const auto init = world.trace.Events("ad");
        ASSERT_FALSE(world.trace.Events("mediation").empty());
        // Only the last state counts here; earlier ones traced on the way are allowed.
        EXPECT_EQ(world.trace.Events("mediation").back()["state"], "initialized");
        EXPECT_EQ(world.trace.Events("mediation").back()["key"], key);
    }
}

TEST(MediationLayer, OnlyAStoredConsentOfOneGivesConsentAndPersonalisedAds) {
    // nullopt means that nothing was ever stored. The 2 separates a comparison with 1 from a mere
    // non-zero check: it must give no consent.
    const std::pair<std::optional<int>, bool> cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {2, false}};
    for (const auto& [stored, consent] : cases) {
        MediationWorld world;
        if (stored) Engine::PlayerPrefs::SetInt("ConsentGiven", *stored);
        world.Start();
        SCOPED_TRACE(stored ? std::to_string(*stored) : "absent");
        EXPECT_EQ(world.Layer().ConsentGiven, consent);
        EXPECT_EQ(AdNetwork::IsPersonalised(), consent);
        ASSERT_TRUE(AdNetwork::ShowInterstitial());
        std::vector<Engine::UI::Text*> labels;
        // Climbs from the close button to the root of the ad's objects and collects the texts
        // below it, so the check does not depend on where the label sits.
        AdNetwork::CloseButton()->GetTransform().Root().GetGameObject().GetComponentsInChildren(labels);
        bool says = false;
        for (Engine::UI::Text* label : labels)
            says |= label->GetText() == (consent ? "Personalised ad" : "Non-personalised ad");
        EXPECT_TRUE(says) << "the ad says whether it is personalised";
    }
}

TEST(MediationLayer, ShowBannerBeforeAnyLoadRequestsTwiceAndDisplaysNothing) {
    MediationWorld world;
    // Setting the flag by hand skips InitializeMediation(), which would have requested a banner
    // itself. The network is then initialised directly, so ShowBanner() meets a ready SDK with no
    // banner loaded.
    world.Layer().IsInitialized = true;  // as a started layer before its first banner answers
    AdNetwork::Init(GoogleKey);
    world.engine.ClearLogs();
    world.Layer().ShowBanner();
    // The logs were cleared just before, so both requests come from the single ShowBanner() call.
    EXPECT_EQ(world.CountLayerLine("Requesting Banner."), 2);
    EXPECT_EQ(world.CountLayerLine("Showing Banner."), 0);
    EXPECT_FALSE(AdNetwork::IsBannerDisplayed());
}

TEST(MediationLayer, ALoadedBannerStaysHiddenUntilShownAndHidingDestroysItAndRequestsAnother) {
    MediationWorld world;
    int loaded = 0;
    // Subscribed before Start(), because the first banner loads while Start() settles and a later
    // subscriber would count 0.
    TollgateLayer::OnBannerAdLoaded.AddFunction([&] { ++loaded; });
    world.Start();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(world.Layer().isBannerLoaded);
    EXPECT_FALSE(AdNetwork::IsBannerDisplayed()) << "hidden as soon as it loaded";
    world.Layer().ShowBanner();
    EXPECT_TRUE(AdNetwork::IsBannerDisplayed());
    ASSERT_NE(AdNetwork::BannerView(), nullptr);
    world.engine.ClearLogs();
    world.Layer().HideBanner();
    // The whole list is compared, so the order matters too: the old banner is destroyed before its
    // replacement is requested.
    EXPECT_EQ(world.LayerLines(), (std::vector<std::string>{"Destroying Banner.", "Requesting Banner."}));
    // The request is still waiting for its answer, so no view exists until the world settles.
    EXPECT_EQ(AdNetwork::BannerView(), nullptr);
    world.Settle();
    EXPECT_TRUE(world.Layer().isBannerLoaded);
    // The replacement follows the same rule as the first banner: loaded, but hidden until the next
    // ShowBanner().
    EXPECT_FALSE(AdNetwork::IsBannerDisplayed());
}

TEST(MediationLayer, ABannerThatDoesNotFillIsLoggedWithTheNetworksErrorAndNotRetried) {
    MediationWorld world;
    // With a fill rate of 0 the request made by the start-up fails. It has to be set before
    // Start() for that reason.
    AdNetwork::Settings().FillRate = 0;
    world.Start();
    EXPECT_EQ(world.CountLayerLine("Banner Failed to load: " + AdNetwork::Settings().NoFillError), 1);
    // Waits one more load period, in which a retry would show up as a second "Requesting Banner."
    // line. The logs are not cleared, so the 1 is the start-up's own request.
    world.Settle();
    EXPECT_EQ(world.CountLayerLine("Requesting Banner."), 1);
    EXPECT_FALSE(world.Layer().isBannerLoaded);
}

TEST(MediationLayer, AClosedInterstitialRequestsANewOneWithoutAnyCaller) {
    MediationWorld world;
    world.Start();
    ASSERT_TRUE(world.Layer().isInterstitialLoaded);
    ASSERT_TRUE(world.Layer().ShowInterstitial());
    EXPECT_TRUE(world.Layer().isInterstitialLoaded) << "showing does not clear the flag";
    EXPECT_EQ(AdNetwork::ShownAd(), AdNetwork::Shown::Interstitial);
    // Drops the start-up's own "Requesting Interstitial." line, so that the count below holds only
    // the request that follows the closing.
    world.engine.ClearLogs();
    // Headless the interstitial ends after its authored length.
    ASSERT_TRUE(world.engine.StepUntil([] { return AdNetwork::ShownAd() == AdNetwork::Shown::None; },
                                       AdNetwork::Settings().InterstitialSeconds + 1));
    // Gives the close callback time to reach the layer, since callbacks arrive on a later frame.
    // Two frames are still too few for the new ad to load, so the flag is seen as false before
    // Settle() turns it true again.
    world.engine.StepFrames(2);
    EXPECT_EQ(world.CountLayerLine("Requesting Interstitial."), 1);
    EXPECT_FALSE(world.Layer().isInterstitialLoaded);
    world.Settle();
    EXPECT_TRUE(world.Layer().isInterstitialLoaded);
}

TEST(MediationLayer, CallbacksArriveOnALaterFrameThanTheCallThatCausedThem) {
    MediationWorld world;
    // With no latency left, the only thing between a request and its answer is the frame boundary
    // under test.
    AdNetwork::Settings().LoadLatencySeconds = 0;
    world.Start();
    world.engine.ClearLogs();
    world.Layer().RequestInterstitial();
    EXPECT_EQ(world.CountLayerLine("Interstitial Loaded."), 0);
    world.engine.StepFrames(1);
    EXPECT_EQ(world.CountLayerLine("Interstitial Loaded."), 1);
}

TEST(MediationLayer, PauseAndResumeDoNothingBeforeStartAndAResumeReconnectsAttributionAfter) {
    MediationWorld world;
    // The hooks are called directly, as the engine would on a pause. Before the start neither may
    // touch the network or connect attribution.
    world.Layer().OnApplicationPause(true);
    world.Layer().OnApplicationPause(false);
    EXPECT_TRUE(world.NetworkCalls().empty());
    EXPECT_EQ(Attribution::ConnectCount(), 0);

    world.Start();
    ASSERT_EQ(Attribution::ConnectCount(), 1);
    world.Layer().OnApplicationPause(true);
    EXPECT_EQ(Attribution::ConnectCount(), 1) << "a pause never connects";
    world.Layer().OnApplicationPause(false);
    EXPECT_EQ(Attribution::ConnectCount(), 2);
    EXPECT_TRUE(Attribution::LastConnectUsed(ApiKey));
    // Four pause and resume calls were made in all. The two before the start were not forwarded,
    // so the network saw 2.
    EXPECT_EQ(AdNetwork::Recording().Count("OnApplicationPause"), 2);
}

TEST(MediationLayer, ARepeatedStartUpReusesTheAttachedBridgeAndKeepsItsLogLines) {
    MediationWorld world;
    // An empty key makes both starts below end uninitialised, which lets the start-up steps run
    // again on the same layer.
    TGSettings::Instance().MEDKEY_Google.clear();
    world.Start();
    world.Start();
    std::vector<TG_GameAnalytics*> bridges;
    world.Layer().GetGameObject().GetComponents(bridges);
    // The analytics component from the first start is found and reused; a second start that added
    // its own would give 2.
    EXPECT_EQ(bridges.size(), 1u);
    EXPECT_EQ(world.CountLayerLine("Initializing Analytics !"), 2);
    EXPECT_EQ(world.CountLayerLine("Setting up GameAnalytics !"), 1) << "the SDK's settings are instantiated once";
    // Attribution connects on each attempt, whether or not the mediation key is there.
    EXPECT_EQ(Attribution::ConnectCount(), 2);

    // The key arrives later (a fetch that now answers): the same layer starts, once.
    TGSettings::Instance().MEDKEY_Google = GoogleKey;
    world.Start();
    EXPECT_TRUE(world.Layer().IsInitialized);
    // Three starts have run by now, but the two without a key never reached the SDK, so Init is
    // counted once.
    EXPECT_EQ(AdNetwork::Recording().Count("Init"), 1);
}

TEST(MediationLayer, GatedRequestsOfAnUninitialisedLayerShareOneKeyFetch) {
    MediationWorld world;
    world.engine.ClearLogs();
    // Three different entry points meet the same uninitialised layer. Each logs its refusal, hence
    // the 3 below, but they must not start three fetches.
    AdsManager::ShowBanner(PlacementNames::MainMenu);
    AdsManager::ShowRewardedVideo();
    AdsManager::LevelStartEvent(1);
    EXPECT_EQ(world.CountKitLine(NotInitialized), 3);
    // The first starts the consent flow; the others find it under way and leave the start to it.
    EXPECT_EQ(world.trace.Events("mediation").size(), 1u);
    // The start-up waits for the fetch to end, so nothing is initialised in the frame of the
    // requests.
    EXPECT_EQ(world.CountLayerLine("Initializing Mediation!"), 0);
    // The region request and then the key fetch fail at once (nothing listens on the test's
    // server port) and the start-up ends.
    ASSERT_TRUE(world.engine.StepUntil([&] { return world.Layer().IsInitialized; }, 10));
    EXPECT_EQ(world.CountLayerLine("Initializing Mediation!"), 1);
    EXPECT_EQ(world.CountLayerLine("Fetching mediation data from server !"), 1);
    // Once the layer is initialised a request passes the gate, so the fetch count stays at 1.
    AdsManager::ShowRewardedVideo();
    EXPECT_EQ(world.CountLayerLine("Fetching mediation data from server !"), 1);
}

TEST(MediationLayer, TheAttributionKeyIsCheckedAndNeverWrittenToTheLogOrTheTrace) {
    // The accepted key has 32 characters, all upper-case letters or digits. The others break one
    // rule each: lower-case letters, 31 characters, 33 characters, a hyphen within 32, and no key
    // at all.
    const std::pair<std::string, bool> keys[] = {
        {ApiKey, true},
        {"abcdefghijklmnopqrstuvwxyz012345", false},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", false},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", false},
        {"ABCDEFGHIJKLMNOP-RSTUVWXYZ012345", false},
        {"", false},
    };
    for (const auto& [key, valid] : keys) {
        SCOPED_TRACE(key);
        MediationWorld world;
        TGSettings::Instance().AttributionApiKey = key;
        world.Start();
        world.Layer().OnApplicationPause(false);
        // A valid key connects once in Start() and once on the resume, giving 2. A refused key
        // must be stopped on both paths, giving 0.
        EXPECT_EQ(Attribution::ConnectCount(), valid ? 2 : 0);
        // An empty text is found in every string, so Reveals() would report true for it whatever
        // was logged.
        if (!key.empty()) {
            EXPECT_FALSE(world.Reveals(key));
        }
        EXPECT_EQ(world.engine.LogContains("Attribution: API key refused"), !valid);
    }
}

}  // namespace
}  // namespace MediationTesting
