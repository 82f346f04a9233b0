// Showing and hiding house ads: the views each show creates or reuses, the rotation they walk,
// the deferral until the catalogue is complete, the templates by orientation, and the shows
// that have nothing to show.
#include "tests/houseads/HouseAdsSupport.h"

namespace HouseAdsTesting {
namespace {

// GoogleTest builds a fresh fixture for each test, so the rotations start again and the tests can
// expect Ember first and Tide second.
class HouseAdShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Catalogue returns false when a clip cannot be written. Skipping in SetUp keeps the test
        // body from running, so tests that touch no video are skipped as well.
        if (!world.Catalogue(TwoGames())) GTEST_SKIP() << "cannot make a test clip: " << world.clipProblem;
    }
    HouseAdsWorld world;
    HalvaneAds& Ads() { return *world.ads; }
};

// Entries 0 and 2 of the six are the icons, so three fills walk Ember, Tide and Ember again. The
// pointer kept in first tells a refill of the same view from a newly made one.
TEST_F(HouseAdShowTest, TheIconViewIsRefilledInPlaceAndANewOneIsMadeOnlyAfterItsHide) {
    Ads().ShowIcon();
    HalvaneAdsIcon* first = Ads().iconAdPrefab.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(HouseAdsWorld::Label(first->Components.Name), "Ember");
    Ads().ShowIcon();
    EXPECT_EQ(Ads().iconAdPrefab.Get(), first) << "the same view";
    EXPECT_EQ(HouseAdsWorld::Label(first->Components.Name), "Tide") << "with the next icon";
    EXPECT_EQ(world.Views<HalvaneAdsIcon>().size(), 1u);

    Ads().DestroyAd(AdTypes::ICON);
    EXPECT_TRUE(world.Views<HalvaneAdsIcon>().empty());
    Ads().ShowIcon();
    ASSERT_EQ(world.Views<HalvaneAdsIcon>().size(), 1u);
    EXPECT_NE(world.Views<HalvaneAdsIcon>()[0], first) << "a new view after the hide";
    EXPECT_EQ(HouseAdsWorld::Label(world.Views<HalvaneAdsIcon>()[0]->Components.Name), "Ember") << "the rotation wrapped";
}

// Unlike the icon, a banner show does not reuse the view already up. Views returns them in
// creation order, so index 0 is the first show and index 1 the second.
TEST_F(HouseAdShowTest, EveryBannerShowMakesItsOwnViewWithTheNextBannerEntry) {
    Ads().ShowBanner();
    Ads().ShowBanner();
    auto banners = world.Views<HalvaneAdsBanner>();
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(HouseAdsWorld::Label(banners[0]->Components.Name), "Ember");
    EXPECT_EQ(HouseAdsWorld::Label(banners[1]->Components.Name), "Tide");
    // The entry itself has no message. Catalogue puts the text on the data of project 2002, so
    // this checks that the banner joins its entry to the data of the same project.
    EXPECT_EQ(HouseAdsWorld::Label(banners[1]->Components.PromoText), "Hold back the tide");
    EXPECT_EQ(banners[1]->appURL, TwoGames()[2].DownloadLink);
    ASSERT_NE(banners[0]->Components.Icon->GetSprite(), nullptr) << "the project's icon";
    Ads().DestroyAd(AdTypes::BANNER);
    EXPECT_TRUE(world.Views<HalvaneAdsBanner>().empty());
}

TEST_F(HouseAdShowTest, AHideOfAnotherFormatOrOfTheRewardedTypeLeavesTheViewsUp) {
    Ads().ShowIcon();
    Ads().ShowBanner();
    Ads().ShowNativeAd();
    Ads().ShowInterstitial();
    Ads().DestroyAd(AdTypes::REWARDED);
    Ads().DestroyAd(static_cast<AdTypes>(0));
    EXPECT_EQ(world.Views<HalvaneAdsIcon>().size(), 1u);
    EXPECT_EQ(world.Views<HalvaneAdsBanner>().size(), 1u);
    EXPECT_EQ(world.Views<HalvaneAdsNative>().size(), 1u);
    EXPECT_EQ(world.Views<HalvaneAdsInterstitial>().size(), 1u);
    Ads().DestroyAd(AdTypes::INTERSTITIAL);
    EXPECT_TRUE(world.Views<HalvaneAdsInterstitial>().empty());
    EXPECT_EQ(world.Views<HalvaneAdsNative>().size(), 1u);
    Ads().DestroyAd(AdTypes::NATIVE);
    EXPECT_TRUE(world.Views<HalvaneAdsNative>().empty());
    EXPECT_EQ(world.Views<HalvaneAdsIcon>().size(), 1u);
}

TEST(HouseAdDeferralTest, AnEarlyVideoShowPlaysTheFirstClipAtCompletionAndItsHideCancelsIt) {
    HouseAdsWorld world;
    // The second argument leaves the catalogue laid out but not completed: entries, files and
    // templates are in place, but the loaded events have not been raised. The fixture completes it
    // in SetUp, so this test builds its own world.
    if (!world.Catalogue(TwoGames(), false)) GTEST_SKIP() << "cannot make a test clip: " << world.clipProblem;
    world.ads->ShowVideo(nullptr);
    world.ads->ShowBanner();
    world.ads->ShowBanner();
    EXPECT_TRUE(world.Views<HalvaneAdsVideo>().empty()) << "deferred";
    // Complete sets FetchCompleted before it raises the events, and the deferred shows run inside
    // that call: the views are checked straight after it with no frame stepped.
    world.Complete();
    ASSERT_EQ(world.Views<HalvaneAdsVideo>().size(), 1u);
    HalvaneAdsVideo* video = world.Views<HalvaneAdsVideo>()[0];
    EXPECT_EQ(HouseAdsWorld::Label(video->AppName), "Ember") << "the first video entry";
    EXPECT_EQ(video->player->url, (Engine::Storage::DataFolder() / "2001/video.mp4").string());
    EXPECT_TRUE(video->player->IsPlaying());
    EXPECT_EQ(world.Views<HalvaneAdsBanner>().size(), 2u) << "two early banner shows, two banners";

    HouseAdsWorld again;
    ASSERT_TRUE(again.Catalogue(TwoGames(), false));
    again.ads->ShowVideo(nullptr);
    again.ads->ShowIcon();
    // The hide comes before completion, when there is no view to destroy, so what it has to remove
    // is the waiting show. The icon's waiting show must survive it.
    again.ads->DestroyAd(AdTypes::VIDEO);
    again.Complete();
    EXPECT_TRUE(again.Views<HalvaneAdsVideo>().empty()) << "the hide withdrew the deferred show";
    EXPECT_EQ(again.Views<HalvaneAdsIcon>().size(), 1u) << "other formats still come";
}

// No catalogue is laid out, since loading the templates needs no entries. Each of the five is
// instantiated, recognised by the view component it carries, and checked for the references in
// that view's fields.
TEST(HouseAdTemplateTest, TheTemplatesFollowTheScreenOrientationAndEachCarriesEveryReference) {
    for (auto orientation : {Engine::ScreenOrientation::Landscape, Engine::ScreenOrientation::Portrait}) {
        const std::string suffix = orientation == Engine::ScreenOrientation::Portrait ? "(Portrait)" : "(Landscape)";
        SCOPED_TRACE(suffix);
        HouseAdsWorld world;
        Engine::Application::SetOrientation(orientation);
        // The orientation has to be set first, because the templates are picked when they are
        // cached.
        world.ads->CacheAdPrefabs();
        const std::shared_ptr<Engine::Template>* prefabs[] = {&world.ads->IconPrefab, &world.ads->BannerPrefab,
                                                              &world.ads->InterstitialPrefab, &world.ads->NativeAdPrefab,
                                                              &world.ads->VideoAdPrefab};
        for (const auto* prefab : prefabs) {
            ASSERT_TRUE(*prefab);
            Engine::GameObject* object = Engine::Instantiate(**prefab);
            ASSERT_NE(object, nullptr);
            EXPECT_NE(object->Name().find(suffix), std::string::npos) << object->Name();
            if (auto* v = object->GetComponent<HalvaneAdsIcon>()) {
                EXPECT_TRUE(v->Components.Name && v->Components.Icon && v->Components.DownloadBtn) << object->Name();
                EXPECT_FLOAT_EQ(v->IconTime, HalvaneAdsIcon::DefaultIconTime);
            } else if (auto* v = object->GetComponent<HalvaneAdsVideo>()) {
                EXPECT_TRUE(v->AppName && v->player && v->VideoObject && v->player->targetImage) << object->Name();
                EXPECT_NE(object->GetComponentInChildren<Engine::UI::Button>(), nullptr);
            } else if (auto* v = object->GetComponent<HalvaneAdsNative>()) {
                const auto& c = v->Components;
                EXPECT_TRUE(c.Name && c.PromoText && c.Icon && c.AdImage && c.DownloadBtn && v->NativeObject) << object->Name();
            } else if (auto* v = object->GetComponent<HalvaneAdsBanner>()) {
                const auto& c = v->Components;
                EXPECT_TRUE(c.Name && c.PromoText && c.Icon && c.DownloadBtn && c.CloseBtn) << object->Name();
            } else if (auto* v = object->GetComponent<HalvaneAdsInterstitial>()) {
                const auto& c = v->Components;
                EXPECT_TRUE(c.Name && c.PromoText && c.Icon && c.AdBG && c.AdImage && c.CloseBtn && c.CloseFill &&
                            c.DownloadBtn)
                    << object->Name();
            } else {
                ADD_FAILURE() << object->Name() << " carries no view";
            }
            Engine::Destroy(object);
        }
        // The orientation is application-wide and outlives the world, so it is put back to
        // landscape before the next pass or the next test.
        Engine::Application::SetOrientation(Engine::ScreenOrientation::Landscape);
    }
}

// What each show finds wrong in the catalogue, and the format that must still work.
struct NothingCase {
    const char* name;
    std::function<void(HouseAdsWorld&)> spoil;
    std::function<void(HalvaneAds&)> show;
    std::function<size_t(HouseAdsWorld&)> shown;
    // The text expected in the log once; when it is empty the log is not checked.
    const char* logged;
};

// Each case gets its own world, spoils one thing, shows the affected format and expects no view of
// it. The icon is then shown in the same world to prove that the failure did not stop the other
// formats.
TEST(HouseAdNothingToShowTest, AShowWithNothingToShowShowsNothingSaysWhyOnceAndTheOtherFormatsWork) {
    auto icons = [](HouseAdsWorld& w) { return w.Views<HalvaneAdsIcon>().size(); };
    auto videos = [](HouseAdsWorld& w) { return w.Views<HalvaneAdsVideo>().size(); };
    auto interstitials = [](HouseAdsWorld& w) { return w.Views<HalvaneAdsInterstitial>().size(); };
    auto natives = [](HouseAdsWorld& w) { return w.Views<HalvaneAdsNative>().size(); };
    auto withoutVideos = [](HouseAdsWorld& w) {
        std::erase_if(w.ads->crossPromoURLs, [](const CrossPromoURL& e) { return e.AdType == Video; });
    };
    auto removeFile = [](const char* file) {
        return [file](HouseAdsWorld& w) { std::filesystem::remove(Engine::Storage::DataFolder() / file); };
    };
    auto damageFile = [](const char* file) {
        return [file](HouseAdsWorld& w) {
            // Opening the stream truncates the file, and the bytes written are the PNG signature
            // followed by junk. The file exists and begins like a picture, so a check for its
            // presence or its first bytes would miss the damage.
            std::ofstream(Engine::Storage::DataFolder() / file, std::ios::binary) << "\x89PNG\r\n\x1a\nbroken";
        };
    };
    // The spoiled files belong to project 2001, whose entries come first, so the first show meets
    // them. The native case spoils the icon and not the ad picture, because a native ad needs
    // both.
    const NothingCase cases[] = {
        {"no video entries", withoutVideos, [](HalvaneAds& a) { a.ShowVideo(nullptr); }, videos, "No VIDEO house ad"},
        {"no video template", [](HouseAdsWorld& w) { w.ads->VideoAdPrefab = nullptr; },
         [](HalvaneAds& a) { a.ShowVideo(nullptr); }, videos, ""},
        {"clip missing", removeFile("2001/video.mp4"), [](HalvaneAds& a) { a.ShowVideo(nullptr); }, videos,
         "2001/video.mp4 of Ember not shown"},
        {"interstitial picture missing", removeFile("2001/ad.png"), [](HalvaneAds& a) { a.ShowInterstitial(); },
         interstitials, "2001/ad.png of Ember not shown"},
        {"interstitial picture damaged", damageFile("2001/ad.png"), [](HalvaneAds& a) { a.ShowInterstitial(); },
         interstitials, "2001/ad.png of Ember not shown"},
        {"native's icon damaged", damageFile("2001/icon.png"), [](HalvaneAds& a) { a.ShowNativeAd(); }, natives,
         "2001/icon.png of Ember not shown"},
        {"no native template", [](HouseAdsWorld& w) { w.ads->NativeAdPrefab = nullptr; },
         [](HalvaneAds& a) { a.ShowNativeAd(); }, natives, ""},
    };
    for (const NothingCase& c : cases) {
        SCOPED_TRACE(c.name);
        HouseAdsWorld world;
        ASSERT_TRUE(world.Catalogue(TwoGames())) << world.clipProblem;
        c.spoil(world);
        world.engine.ClearLogs();
        c.show(*world.ads);
        EXPECT_EQ(c.shown(world), 0u) << "nothing shown, no empty box";
        if (*c.logged) EXPECT_EQ(world.engine.CountLogs(c.logged), 1);
        // The name is wrapped in a std::string because comparing two char pointers would compare
        // addresses. Renaming the case without changing this text drops the second show without a
        // failure.
        if (std::string(c.name) == "no video entries") {
            c.show(*world.ads);
            EXPECT_EQ(world.engine.CountLogs(c.logged), 1) << "said once";
        }
        world.ads->ShowIcon();
        EXPECT_EQ(icons(world), 1u) << "the icon still shows";
        world.engine.StepFrames(2);
    }
}

// A missing interstitial picture ends that show with nothing, but an icon moves on to the next
// usable entry. The first show tries Ember and falls through to Tide; the second wraps to Ember,
// finds the file still missing and ends on Tide again.
TEST_F(HouseAdShowTest, AnIconWhoseFileIsMissingIsPassedOverSoTheRotationGoesOn) {
    std::filesystem::remove(Engine::Storage::DataFolder() / "2001/icon.png");
    Ads().ShowIcon();
    ASSERT_NE(Ads().iconAdPrefab.Get(), nullptr);
    EXPECT_EQ(HouseAdsWorld::Label(Ads().iconAdPrefab->Components.Name), "Tide");
    Ads().ShowIcon();
    EXPECT_EQ(HouseAdsWorld::Label(Ads().iconAdPrefab->Components.Name), "Tide");
}

TEST_F(HouseAdShowTest, AShowIsTracedWithItsFormatProjectAndFile) {
    Ads().ShowInterstitial();
    auto shown = world.trace.Events("crosspromo");
    // Other actions are traced under the same name, impressions among them, so the search picks
    // the first event marked shown. An event without an action yields the default and is passed
    // over.
    auto it = std::find_if(shown.begin(), shown.end(), [](const Engine::Json& e) { return e.value("action", "") == "shown"; });
    ASSERT_NE(it, shown.end());
    EXPECT_EQ((*it)["format"], "INTERSTITIAL");
    EXPECT_EQ((*it)["project"], ProjectA);
    EXPECT_EQ((*it)["file"], "2001/ad.png");
}

}  // namespace
}  // namespace HouseAdsTesting

namespace HouseAdsTesting {
namespace {

// The calls differ before completion: the interstitial, native and video calls answer false and
// show nothing, while the icon is deferred and appears by itself. Once the catalogue is complete
// the same three calls answer true, and each count of one matches the single later call.
TEST(HouseAdForwardingTest, TheMediationLayerShowsTheInterstitialAndPositionedAdsOnlyOnceTheCatalogueIsComplete) {
    HouseAdsWorld world;
    ASSERT_TRUE(world.Catalogue(TwoGames(), false)) << world.clipProblem;
    TollgateLayer& layer = world.Layer();
    EXPECT_FALSE(layer.ShowCrosspromoInterstitial());
    EXPECT_FALSE(layer.ShowCrosspromoNativeAdWithPosition(1, 2));
    EXPECT_FALSE(layer.ShowCrosspromoVideoWithPosition(1, 2));
    layer.ShowCrosspromoIcon();
    EXPECT_TRUE(world.Views<HalvaneAdsInterstitial>().empty());
    EXPECT_TRUE(world.Views<HalvaneAdsIcon>().empty()) << "deferred";

    world.Complete();
    EXPECT_EQ(world.Views<HalvaneAdsIcon>().size(), 1u);
    EXPECT_TRUE(layer.ShowCrosspromoInterstitial());
    EXPECT_TRUE(layer.ShowCrosspromoNativeAdWithPosition(1, 2));
    EXPECT_TRUE(layer.ShowCrosspromoVideoWithPosition(3, 4));
    EXPECT_EQ(world.Views<HalvaneAdsInterstitial>().size(), 1u);
    EXPECT_EQ(world.Views<HalvaneAdsNative>().size(), 1u);
    ASSERT_EQ(world.Views<HalvaneAdsVideo>().size(), 1u);
    // The positioned video is not stored in videoPrefab, yet the hide below has to find and remove
    // it too.
    EXPECT_EQ(world.ads->videoPrefab.Get(), nullptr) << "a positioned video is not the reused view";
    layer.HideCrosspromoIcon();
    layer.HideCrosspromoNativeAd();
    layer.HideCrosspromoVideo();
    EXPECT_TRUE(world.Views<HalvaneAdsIcon>().empty());
    EXPECT_TRUE(world.Views<HalvaneAdsNative>().empty());
    EXPECT_TRUE(world.Views<HalvaneAdsVideo>().empty());
}

// ShowAds is given a placement of the CrossPromo type, so the test covers the route from placement
// to house interstitial. The logs are cleared after the setup, which makes the counts of one
// belong to this call.
TEST(HouseAdForwardingTest, ACrossPromoPlacementShowsAHouseInterstitialOnceTheCatalogueIsCompleteAndHidesTheBanner) {
    HouseAdsWorld world;
    ASSERT_TRUE(world.Catalogue(TwoGames())) << world.clipProblem;
    world.engine.ClearLogs();
    AdsManager::ShowAds(AdPlacements(true, PlacementNames::PauseScreen, PlacementTypes::CrossPromo));
    ASSERT_EQ(world.Views<HalvaneAdsInterstitial>().size(), 1u);
    EXPECT_EQ(world.CountKitLine("Show CrossPromo Called ----------> Placement Name : PauseScreen"), 1);
    EXPECT_EQ(world.CountLayerLine("Destroying Banner."), 1);
}

}  // namespace
}  // namespace HouseAdsTesting
