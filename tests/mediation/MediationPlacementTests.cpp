#include <gtest/gtest.h>

#include "tests/mediation/MediationSupport.h"

namespace MediationTesting {
namespace {

// What the player is shown for a placement: the network's interstitial on screen, or nothing.
struct Row {
    const char* name;
    PlacementTypes type;
    bool crossPromo;
    bool ready;  // the mediation layer has started
    bool interstitialShown;
    std::optional<int> saved;  // the counter in the save file afterwards
};

TEST(MediationPlacements, EachRowOfTheDecisionTableEndsOnTheNetworkAsItSays) {
    // Without the catalogue client a house ad is never ready, so where the table shows a house
    // ad the network interstitial stands in.
    const Row rows[] = {
        {"Network", PlacementTypes::Network, false, true, true, std::nullopt},
        {"CrossPromo, switch off", PlacementTypes::CrossPromo, false, true, false, std::nullopt},
        {"CrossPromo, switch on, catalogue incomplete", PlacementTypes::CrossPromo, true, true, true, std::nullopt},
        {"Both, switch off", PlacementTypes::Both, false, true, true, std::nullopt},
        {"Both, switch on, c = 0", PlacementTypes::Both, true, true, true, 1},
        {"any, layer not ready", PlacementTypes::Network, true, false, false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MediationWorld world;
        if (row.ready) world.Start();
        PTKSettings::Instance().EnableCrossPromo = row.crossPromo;
        world.ClearRecords();
        AdsManager::ShowAds(AdPlacements(true, PlacementNames::LevelComplete, row.type));
        EXPECT_EQ(AdNetwork::ShownAd() == AdNetwork::Shown::Interstitial, row.interstitialShown);
        EXPECT_EQ(world.SavedConditionalCounter(), row.saved);
        EXPECT_EQ(world.CountKitLine(NotInitialized), row.ready ? 0 : 1);
        EXPECT_EQ(world.CountKitLine("Hide Banner Called ---------->"), 0);
    }
}

TEST(MediationPlacements, ANetworkPlacementBeforeTheInterstitialLoadedRequestsOneInstead) {
    MediationWorld world;
    AdNetwork::Settings().LoadLatencySeconds = 3;
    world.Layer().InitializeMediation();
    world.ClearRecords();
    AdsManager::ShowAds(AdPlacements(true, PlacementNames::PauseScreen, PlacementTypes::Network));
    EXPECT_EQ(AdNetwork::ShownAd(), AdNetwork::Shown::None);
    EXPECT_EQ(world.NetworkCalls(), std::vector<std::string>{"LoadInterstitial"});
}

TEST(MediationPlacements, SevenBothRequestsAlternateFromANewSaveAndLeaveTheCounterSavedAtOne) {
    MediationWorld world;
    world.Start();
    std::vector<bool> house;
    for (int i = 0; i < 7; ++i) {
        world.ClearRecords();
        AdsManager::ShowAds(AdPlacements(true, PlacementNames::LevelComplete, PlacementTypes::Both));
        const auto calls = world.AdCalls();
        house.push_back(std::find(calls.begin(), calls.end(), "ShowHouseAdvertisement") != calls.end());
        EXPECT_EQ(AdNetwork::ShownAd(), AdNetwork::Shown::Interstitial) << "request " << i + 1;
        // The player closes it; the next interstitial loads.
        AdNetwork::PressClose();
        world.Settle();
    }
    EXPECT_EQ(house, (std::vector<bool>{true, false, false, false, false, true, false}));
    EXPECT_EQ(world.SavedConditionalCounter(), 1);
}

}  // namespace
}  // namespace MediationTesting
