// The formats' rotation over the catalogue and the lookups that turn an entry into a picture or
// a text; the catalogue is set directly, the creatives written into the data folder.
#include <gtest/gtest.h>

#include <set>

#include "engine/Imaging/Image.h"
#include "engine/Platform/Random.h"
#include "tests/crosspromo/CrossPromoWorld.h"

namespace CrossPromoTesting {
namespace {

using HalvaneInteractive::HalvaneAds::CrossPromoData;
using HalvaneInteractive::Shared::AdTypes;

// Without a link the entry points at project/name.png, so Url("first", 7, 1) names 7/first.png,
// the path the picture test writes to.
CrossPromoURL Url(const std::string& name, int project, int adType, const std::string& link = "") {
    return {name, project, adType, link.empty() ? std::to_string(project) + "/" + name + ".png" : link,
            "https://store/" + name};
}

// Uses neither a server nor a sync: HalvaneAdsInit is never called, so the cursors start at -1 and
// move only through SelectNextAd.
struct RotationWorld {
    Engine::TestEngine engine;
    HalvaneAds* ads = Engine::GameObject::Create("Tollgate")->AddComponent<HalvaneAds>();

    // The names under the format's cursor after each of `shows` selections.
    std::vector<std::string> Walk(AdTypes type, std::int32_t HalvaneAds::*cursor, int shows) {
        std::vector<std::string> names;
        for (int i = 0; i < shows; ++i) {
            // The cursor goes in as the starting point and is read back from the component, so
            // SelectNextAd itself has to store the new index in the field that belongs to the
            // type. The type and the member pointer passed to Walk must therefore match.
            ads->SelectNextAd(type, ads->*cursor);
            // A negative cursor means nothing was selected. It is tested before the cast, which
            // would turn -1 into a huge index.
            names.push_back(ads->*cursor < 0 ? "-" : ads->crossPromoURLs[static_cast<std::size_t>(ads->*cursor)].Name);
        }
        return names;
    }
};

using Names = std::vector<std::string>;

TEST(Rotation, EachFormatWalksItsKindInListOrderWithItsOwnCursorAndWraps) {
    RotationWorld w;
    // icon A, interstitial A, icon B, interstitial B, video B
    w.ads->crossPromoURLs = {Url("iconA", 1, 1), Url("interA", 1, 2), Url("iconB", 2, 1), Url("interB", 2, 2),
                             Url("videoB", 2, 4)};
    // The icons sit at indices 0 and 2, so the cursor goes 0, 2, 0, 2, 0. It ends on 0, which the
    // last check of this test relies on.
    EXPECT_EQ(w.Walk(AdTypes::ICON, &HalvaneAds::currentIcon, 5), (Names{"iconA", "iconB", "iconA", "iconB", "iconA"}));
    // Banners have no entries of their own here: they walk the type 1 entries, the same ones as
    // icons, but with a separate cursor.
    EXPECT_EQ(w.Walk(AdTypes::BANNER, &HalvaneAds::currentBanner, 3), (Names{"iconA", "iconB", "iconA"}));
    EXPECT_EQ(w.ads->currentBannerProject, 1);
    EXPECT_EQ(w.Walk(AdTypes::INTERSTITIAL, &HalvaneAds::currentInterstitial, 3), (Names{"interA", "interB", "interA"}));
    EXPECT_EQ(w.ads->currentInterstitialProject, 1);
    // Native ads share the type 2 entries with interstitials yet start from their own cursor: two
    // selections end on index 3, interB, hence project 2 below.
    EXPECT_EQ(w.Walk(AdTypes::NATIVE, &HalvaneAds::currentNative, 2), (Names{"interA", "interB"}));
    EXPECT_EQ(w.ads->currentNativeProject, 2);
    // A kind with a single entry wraps onto itself, so the cursor stays at 4.
    EXPECT_EQ(w.Walk(AdTypes::VIDEO, &HalvaneAds::currentVideo, 3), (Names{"videoB", "videoB", "videoB"}));
    // The icon format's cursor was not moved by the banner's walk.
    EXPECT_EQ(w.ads->currentIcon, 0);
}

TEST(Rotation, AKindMissingFromTheCatalogueLeavesItsCursorAtMinusOneAndOtherTypesChangeNothing) {
    RotationWorld w;
    w.ads->crossPromoURLs = {Url("iconA", 1, 1), Url("interA", 1, 2)};
    EXPECT_EQ(w.Walk(AdTypes::VIDEO, &HalvaneAds::currentVideo, 2), (Names{"-", "-"}));
    // The video cursor is already -1 from the walk above, and no other format has been selected,
    // so a change to any of the five fields would come from these calls.
    for (AdTypes other : {AdTypes::REWARDED, static_cast<AdTypes>(0), static_cast<AdTypes>(9)}) {
        w.ads->SelectNextAd(other, -1);
        EXPECT_EQ(w.ads->currentIcon, -1);
        EXPECT_EQ(w.ads->currentBanner, -1);
        EXPECT_EQ(w.ads->currentInterstitial, -1);
        EXPECT_EQ(w.ads->currentNative, -1);
        EXPECT_EQ(w.ads->currentVideo, -1);
    }
}

TEST(Rotation, TwoIconsOfOneProjectRotateWhileBannerAndInterstitialUseTheFirstAsTheProjectsIcon) {
    RotationWorld w;
    // Each picture has a different size, so the width and height read back tell which file was
    // loaded.
    Engine::Image red(4, 2), blue(2, 4), wide(16, 9);
    ASSERT_TRUE(red.WritePng("7/first.png"));
    ASSERT_TRUE(blue.WritePng("7/second.png"));
    ASSERT_TRUE(wide.WritePng("7/inter.png"));
    w.ads->crossPromoURLs = {Url("first", 7, 1), Url("second", 7, 1), Url("inter", 7, 2)};
    EXPECT_EQ(w.Walk(AdTypes::ICON, &HalvaneAds::currentIcon, 3), (Names{"first", "second", "first"}));

    // The icon is found by project and not through the icon cursor: of the two entries for project
    // 7, the first in list order is used.
    auto icon = w.ads->GetIcon(7);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->name, "7/first.png");
    EXPECT_EQ(icon->Width(), 4);
    EXPECT_EQ(icon->Height(), 2);

    EXPECT_EQ(w.ads->GetInterstitial(7), nullptr) << "no interstitial has been selected yet";
    // Moves the interstitial cursor from -1 to index 2, the only entry of that kind.
    // GetInterstitial follows this cursor, which is why it had nothing to return before.
    w.ads->SelectNextAd(AdTypes::INTERSTITIAL, w.ads->currentInterstitial);
    auto inter = w.ads->GetInterstitial(12345);  // the argument is not consulted
    ASSERT_NE(inter, nullptr);
    EXPECT_EQ(inter->Width(), 16);
    EXPECT_EQ(w.ads->GetIcon(8), nullptr) << "a project without entries has no icon";
}

TEST(Rotation, AMissingOrDamagedCreativeGivesNoPictureAndAWarning) {
    // Each pair holds the bytes to write and the reason expected in the warning. Null bytes mean
    // that no file is written at all, which is a different case from a file that cannot be
    // decoded.
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "it is not on the device"},
        {"", ""},
        {"\x89PNG\r\n\x1a\n damaged", ""},
        {"\xff\xd8\xff\xe0 not a jpeg", ""},
    };
    for (const auto& [bytes, why] : cases) {
        SCOPED_TRACE(bytes ? bytes : "missing");
        RotationWorld w;
        // Set here because RotationWorld, unlike CrossPromoWorld, does not turn the logs on, and
        // this test looks for its warning in them.
        SharedUtils::EnableLogs = true;
        if (bytes) WriteFile(fs::path(w.engine.DataDir()) / "5/icon.png", bytes);
        w.ads->crossPromoURLs = {Url("icon", 5, 1, "5/icon.png")};
        EXPECT_EQ(w.ads->GetIcon(5), nullptr);
        bool warned = false;
        for (const auto& line : w.engine.Logs())
            warned = warned || (line.text.starts_with("Coinrise: Creative 5/icon.png of icon not shown: ") &&
                                line.text.find(why) != std::string::npos);
        EXPECT_TRUE(warned);
    }
}

TEST(Rotation, PromoTextsArePickedFromTheProjectsOwnTextsAndAreEmptyWithoutAny) {
    RotationWorld w;
    // Project 2 has two entries on purpose: the text of the second must not turn up in any draw.
    w.ads->crossPromoData = {CrossPromoData(1), CrossPromoData(2), CrossPromoData(2)};
    w.ads->crossPromoData[1].PromoMessage = {"one", "two", "three"};
    w.ads->crossPromoData[2].PromoMessage = {"of the second entry"};
    // Two ways of having no text: project 1 has an entry without messages, project 3 has no entry.
    EXPECT_EQ(w.ads->GetPromoText(1), "");
    EXPECT_EQ(w.ads->GetPromoText(3), "");
    // The fixed seed makes the 60 draws repeatable. For three equally likely texts, the chance
    // that 60 draws miss one is below one in a billion, so a missing text points to the selection
    // and not to luck.
    Engine::Random::Shared().Seed(7);
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) seen.insert(w.ads->GetPromoText(2));
    EXPECT_EQ(seen, (std::set<std::string>{"one", "two", "three"})) << "uniform over the first entry's texts";
}

}  // namespace
}  // namespace CrossPromoTesting
