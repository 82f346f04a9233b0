/*
 * Runs ad requests against a headless engine and checks which ad source each one ends in. A
 * request meets the project switch first and then the placement switch; one that passes both goes
 * to a network ad, a house ad, or an alternation driven by a counter kept in SaveData. Each
 * AdsWorld starts with ads and cross-promotion on, so a test constructs it first and then sets the
 * layer, settings and counter before asking for an ad. Results are read back from three places:
 * the kit's log lines, the traced calls and the save file.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "tests/ads/AdsTestSupport.h"

using namespace AdsTesting;

namespace {

// Compared against kit lines as a whole string, so the wording, arrow and spacing have to match
// the logged text exactly.
std::string NetworkLine(const char* placement) {
    return std::string("Show Advertisement Called ----------> Placement Name : ") + placement;
}

// 'H' when the request went for a house ad, 'N' when it went straight to a network ad, one letter
// per ShowAds request in the trace.
std::string Choices(const std::vector<std::string>& calls) {
    // The trace ShowAds, ShowHouseAdvertisementConditional, ShowHouseAdvertisement,
    // ShowAdvertisement, ShowAds gives "HN": a request starts as 'N' and is overwritten once the
    // house call follows it. The conditional call alone changes nothing, because it may still
    // settle on a network ad.
    std::string out;
    for (const std::string& call : calls) {
        if (call == "ShowAds") out += 'N';
        // The empty check matters when a house ad is traced with no ShowAds before it, since
        // back() on an empty string is undefined.
        if (call == "ShowHouseAdvertisement" && !out.empty()) out.back() = 'H';
    }
    return out;
}

}  // namespace

// With both switches off only the project message may appear, which pins the order of the two
// checks.
TEST(AdsManagerShowAds, TheProjectSwitchIsCheckedBeforeThePlacementSwitch) {
    struct Case {
        bool adsEnabled;
        bool use;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {false, false, {"Ads are turned off for this Project !"}},
        {false, true, {"Ads are turned off for this Project !"}},
        {true, false, {"Ads are turned off for this Placement !"}},
        {true, true, {NetworkLine("PauseScreen")}},
    };
    for (const Case& c : cases) {
        AdsWorld world;
        world.SetLayer(Layer::Ready);
        // Set after the world is built, because the AdsWorld constructor turns this switch on.
        PTKSettings::Instance().EnableAdvertisements = c.adsEnabled;
        AdsManager::ShowAds(AdPlacements(c.use, PlacementNames::PauseScreen, PlacementTypes::Network));
        EXPECT_EQ(world.KitLines(), c.lines) << "ads " << c.adsEnabled << ", use " << c.use;
    }
}

TEST(AdsManagerShowAds, EachPlacementTypeLeadsToItsAdSourceWithTheMediationLayerReady) {
    struct Case {
        PlacementTypes type;
        bool crossPromo;
        int counter;
        std::vector<std::string> calls;  // after ShowAds itself
        bool networkShown;
        std::optional<int> saved;  // the counter in the save file afterwards
    };
    const std::string house = "ShowHouseAdvertisement";
    const std::string conditional = "ShowHouseAdvertisementConditional";
    const std::string network = "ShowAdvertisement";
    // For Both with cross-promotion on, counters 0, 5 and 10 pick the house ad while 3 and 6 go to
    // the network. The saved value is the counter plus one up to 6; from 6 or above it goes back
    // to 1, so 5 saves 6 but 10 saves 1. With cross-promotion off, even 0 and 5 go to the network
    // and nothing is saved. The last row is a type outside the named ones: the request is traced
    // and then nothing is shown.
    const Case cases[] = {
        {PlacementTypes::Network, false, 0, {network}, true, std::nullopt},
        {PlacementTypes::Network, true, 0, {network}, true, std::nullopt},
        {PlacementTypes::CrossPromo, false, 0, {house}, false, std::nullopt},
        // The catalogue never completes without cross-promotion, so the house ad falls back.
        {PlacementTypes::CrossPromo, true, 0, {house, network}, true, std::nullopt},
        {PlacementTypes::Both, false, 0, {conditional, network}, true, std::nullopt},
        {PlacementTypes::Both, false, 5, {conditional, network}, true, std::nullopt},
        {PlacementTypes::Both, true, 0, {conditional, house, network}, true, 1},
        {PlacementTypes::Both, true, 3, {conditional, network}, true, 4},
        {PlacementTypes::Both, true, 5, {conditional, house, network}, true, 6},
        {PlacementTypes::Both, true, 6, {conditional, network}, true, 1},
        {PlacementTypes::Both, true, 10, {conditional, house, network}, true, 1},
        {static_cast<PlacementTypes>(7), true, 0, {}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new world per row keeps the log, trace and progress of one row out of the next.
        AdsWorld world;
        world.SetLayer(Layer::Ready);
        PTKSettings::Instance().EnableCrossPromo = c.crossPromo;
        SaveData::Instance->HalvaneAdsConditionalCounter = c.counter;
        AdsManager::ShowAds(AdPlacements(true, PlacementNames::LevelComplete, c.type));

        const std::string what = "type " + std::to_string(static_cast<int>(c.type)) + ", cross-promotion " +
                                 std::to_string(c.crossPromo) + ", counter " + std::to_string(c.counter);
        std::vector<std::string> expected = {"ShowAds"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(world.AdCalls(), expected) << what;
        EXPECT_EQ(world.CountKitLine(NetworkLine("LevelComplete")), c.networkShown ? 1 : 0) << what;
        EXPECT_EQ(world.CountKitLine("Hide Banner Called ---------->"), 0) << what << ": no house ad was shown";
        EXPECT_EQ(world.CountKitLine("Show CrossPromo Called ----------> Placement Name : LevelComplete"), 0) << what;
        // An empty optional means no counter could be read from a save file, which is how a row
        // shows that the alternation did not write one.
        EXPECT_EQ(world.SavedConditionalCounter(), c.saved) << what;
        // The counter in memory has to agree with the file, or stay at its starting value when
        // nothing was saved.
        EXPECT_EQ(SaveData::Instance->HalvaneAdsConditionalCounter, c.saved.value_or(c.counter)) << what;
    }
}

TEST(AdsManagerShowAds, BothPlacementsFromANewSaveShowOneHouseAdInEverySixAfterTheFirstSeven) {
    AdsWorld world;
    world.SetLayer(Layer::Ready);
    const AdPlacements placement(true, PlacementNames::LevelComplete, PlacementTypes::Both);
    for (int i = 0; i < 7; ++i) AdsManager::ShowAds(placement);
    // The counter runs 0, 1, 2, 3, 4, 5, 6 over these seven requests, with house ads at 0 and 5.
    // The request made at 6 sets it back to 1, not 0, so the opening house ad belongs to the first
    // round only.
    EXPECT_EQ(Choices(world.AdCalls()), "HNNNNHN");
    EXPECT_EQ(SaveData::Instance->HalvaneAdsConditionalCounter, 1);
    EXPECT_EQ(world.SavedConditionalCounter(), 1);

    for (int i = 0; i < 12; ++i) AdsManager::ShowAds(placement);
    // The trace is not cleared in between, so the string holds all 19 requests. Each later round
    // of six starts at 1 and meets its one house ad at 5.
    EXPECT_EQ(Choices(world.AdCalls()), "HNNNNHN" "NNNNHN" "NNNNHN");
    EXPECT_EQ(world.CountKitLine(NetworkLine("LevelComplete")), 19) << "every request ends in an interstitial";
    EXPECT_EQ(world.SavedConditionalCounter(), 1);
}

TEST(AdsManagerShowAds, TheAlternationCounterSurvivesARestartThroughTheSaveFile) {
    AdsWorld world;
    world.SetLayer(Layer::Ready);
    const AdPlacements placement(true, PlacementNames::LevelFailed, PlacementTypes::Both);
    for (int i = 0; i < 4; ++i) AdsManager::ShowAds(placement);

    // Swapping in a new SaveData discards the value in memory, so the 4 checked below has to come
    // from the file.
    SaveData::Instance = std::make_unique<SaveData>();
    PTK_SaveSystem::LoadProgress();
    ASSERT_EQ(SaveData::Instance->HalvaneAdsConditionalCounter, 4);
    // Clears the log and trace so that Choices sees just the two requests after the reload:
    // counter 4 gives 'N' and moves to 5, which gives 'H'.
    world.ClearRecords();
    AdsManager::ShowAds(placement);
    AdsManager::ShowAds(placement);
    EXPECT_EQ(Choices(world.AdCalls()), "NH");
    EXPECT_FALSE(world.engine.LogContains("Save file modification detected")) << "the digest was saved with the counter";
}

TEST(AdsManagerShowAds, ACounterAtTheLargestValueWrapsToOneInsteadOfOverflowing) {
    AdsWorld world;
    world.SetLayer(Layer::Ready);
    // Adding one to INT_MAX would be signed overflow, which is undefined in C++, so the wrap has
    // to be decided before the increment.
    SaveData::Instance->HalvaneAdsConditionalCounter = INT_MAX;
    AdsManager::ShowAds(AdPlacements(true, PlacementNames::MainMenu, PlacementTypes::Both));
    EXPECT_EQ(Choices(world.AdCalls()), "N");
    EXPECT_EQ(world.SavedConditionalCounter(), 1);
}

TEST(AdsManagerShowAds, ABothPlacementThatFailsTheGateLeavesTheCounterAndTheSaveFileAlone) {
    for (Layer layer : {Layer::Missing, Layer::Uninitialized}) {
        AdsWorld world;
        world.SetLayer(layer);
        // Had the alternation run, 3 would have become 4 and been saved, so an unchanged 3 and no
        // saved counter show that the gate stops the request first.
        SaveData::Instance->HalvaneAdsConditionalCounter = 3;
        AdsManager::ShowAds(AdPlacements(true, PlacementNames::LevelComplete, PlacementTypes::Both));
        const std::vector<std::string> expected = {layer == Layer::Missing ? NotAvailable : NotInitialized};
        EXPECT_EQ(world.KitLines(), expected) << LayerName(layer);
        EXPECT_EQ(SaveData::Instance->HalvaneAdsConditionalCounter, 3) << LayerName(layer);
        EXPECT_EQ(world.SavedConditionalCounter(), std::nullopt) << LayerName(layer);
    }
}

TEST(AdsManagerShowAds, ABothPlacementBeforeTheSaveIsLoadedStillShowsANetworkAdAndWarns) {
    AdsWorld world;
    world.SetLayer(Layer::Ready);
    // Stands for a request made before progress is loaded, when there is no counter to read or
    // advance.
    SaveData::Instance.reset();
    AdsManager::ShowAds(AdPlacements(true, PlacementNames::PauseScreen, PlacementTypes::Both));
    const std::vector<std::string> expected = {"Save data not loaded, alternation skipped for PauseScreen !",
                                               NetworkLine("PauseScreen")};
    EXPECT_EQ(world.KitLines(), expected);
    EXPECT_EQ(world.SavedConditionalCounter(), std::nullopt);
    // The request must not create a SaveData of its own as a side effect.
    EXPECT_FALSE(SaveData::Instance);
}

TEST(AdsManagerShowAds, APlacementNameMissingFromTheSettingsIsWarnedAboutAndShowsNothing) {
    struct Case {
        PlacementNames name;
        const char* warning;
    };
    // The settings in the loop define PauseScreen alone, so none of these names is found. The
    // value 9 has no name to print and appears in the warning as its number.
    const Case cases[] = {
        {PlacementNames::MainMenu, "Placement not defined for MainMenu in PTKSettings !"},
        {PlacementNames::LevelSelection, "Placement not defined for LevelSelection in PTKSettings !"},
        {PlacementNames::LevelFailed, "Placement not defined for LevelFailed in PTKSettings !"},
        {static_cast<PlacementNames>(9), "Placement not defined for 9 in PTKSettings !"},
    };
    for (const Case& c : cases) {
        AdsWorld world;
        world.SetLayer(Layer::Ready);
        PTKSettings::OverridePlacements({AdPlacements(true, PlacementNames::PauseScreen, PlacementTypes::Network)});
        AdsManager::ShowAds(c.name);
        EXPECT_EQ(world.KitLines(), std::vector<std::string>{c.warning});
        // The single traced call shows that the lookup fails before any ad source is asked.
        EXPECT_EQ(world.AdCalls(), std::vector<std::string>{"ShowAds"});
    }
}

TEST(AdsManagerShowAds, APlacementNameUsesTheFirstMatchingEntryOfTheSettings) {
    AdsWorld world;
    world.SetLayer(Layer::Ready);
    // The first PauseScreen entry is off and the second is on. The expected "turned off" line
    // shows that the search stops at the first match and does not go on to a usable duplicate.
    PTKSettings::OverridePlacements({AdPlacements(false, PlacementNames::PauseScreen, PlacementTypes::Network),
                                     AdPlacements(true, PlacementNames::PauseScreen, PlacementTypes::Network),
                                     AdPlacements(true, PlacementNames::LoadingScreen, PlacementTypes::Network)});
    AdsManager::ShowAds(PlacementNames::PauseScreen);
    AdsManager::ShowAds(PlacementNames::LoadingScreen);
    const std::vector<std::string> expected = {"Ads are turned off for this Placement !", NetworkLine("LoadingScreen")};
    EXPECT_EQ(world.KitLines(), expected);
    const std::vector<Engine::Json> events = world.AdEvents();
    // Stops the test here when nothing was traced, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().value("placement", ""), "PauseScreen");
    // The fallback is true, so an event without a "use" field fails the check instead of passing
    // by accident.
    EXPECT_EQ(events.front().value("use", true), false) << "the request carries the entry it used";
}

TEST(AdsManagerKitSource, WithoutTheKitsSourceEverySwitchReadsOffAndNothingIsSaved) {
    AdsWorld world;
    world.SetLayer(Layer::Ready);
    // PauseScreen is defined and switched on here, so the "not defined" line expected below can
    // only come from the removed source.
    PTKSettings::OverridePlacements({AdPlacements(true, PlacementNames::PauseScreen, PlacementTypes::Network)});
    // At 5 the alternation would pick a house ad and save 6 if cross-promotion still read as on.
    SaveData::Instance->HalvaneAdsConditionalCounter = 5;
    // The kit installs its source when the engine starts; the teardown removes it again.
    AdsManager::SetKitSource(nullptr);

    // Three entry points, one log line each: a placement object stops at the project switch, a
    // name fails its lookup, and the direct conditional call passes neither check and reaches the
    // network ad.
    AdsManager::ShowAds(AdPlacements(true, PlacementNames::PauseScreen, PlacementTypes::Network));
    AdsManager::ShowAds(PlacementNames::PauseScreen);
    AdsManager::ShowHouseAdvertisementConditional(PlacementNames::PauseScreen);
    const std::vector<std::string> expected = {"Ads are turned off for this Project !",
                                               "Placement not defined for PauseScreen in PTKSettings !",
                                               NetworkLine("PauseScreen")};
    EXPECT_EQ(world.KitLines(), expected) << "cross-promotion reads as off too: the alternation shows a network ad";
    EXPECT_EQ(SaveData::Instance->HalvaneAdsConditionalCounter, 5);
    EXPECT_EQ(world.SavedConditionalCounter(), std::nullopt);
}
