// The house-ad views: their fills, timers, impressions and clicks.
#include "engine/Time/Time.h"
#include "tests/houseads/HouseAdsSupport.h"

namespace HouseAdsTesting {
namespace {

class HouseAdViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!world.Catalogue(TwoGames())) GTEST_SKIP() << "cannot make a test clip: " << world.clipProblem;
    }
    HouseAdsWorld world;
    HalvaneAds& Ads() { return *world.ads; }
};

// Six shows give six fills, listed in call order. The two native shows, plain and positioned,
// share one rotation and give Ember then Tide, while the banner, interstitial, video and icon
// still start at Ember, so a show of one format does not advance another.
TEST_F(HouseAdViewTest, EveryFillReportsOneImpressionWithItsTypeAndTheEntrysName) {
    Ads().ShowBanner();
    Ads().ShowInterstitial();
    Ads().ShowNativeAd();
    Ads().ShowNativeAdWithPosition(10, 20);
    Ads().ShowVideo(nullptr);
    Ads().ShowIcon();
    const std::vector<std::string> expected = {
        HouseAdsWorld::Report("Displayed", "BANNER", "Ember"), HouseAdsWorld::Report("Displayed", "INTERSTITIAL", "Ember"),
        HouseAdsWorld::Report("Displayed", "NATIVE", "Ember"), HouseAdsWorld::Report("Displayed", "NATIVE", "Tide"),
        HouseAdsWorld::Report("Displayed", "VIDEO", "Ember"), HouseAdsWorld::Report("Displayed", "ICON", "Ember")};
    EXPECT_EQ(world.Reports("Displayed"), expected);
    EXPECT_EQ(world.CrossPromoEvents("impression"), 6);
    EXPECT_EQ(world.CrossPromoEvents("shown"), 6);
    EXPECT_TRUE(world.Reports("Clicked").empty());
}

TEST_F(HouseAdViewTest, TheIconRotatesEveryIconTimeWithOneImpressionEachAndAPressAfterFiveRotationsClicksOnce) {
    Ads().ShowIcon();
    HalvaneAdsIcon* icon = Ads().iconAdPrefab.Get();
    ASSERT_NE(icon, nullptr);
    std::vector<std::string> names = {HouseAdsWorld::Label(icon->Components.Name)};
    // The due times are reckoned from this one start and not from the previous step, so the small
    // overshoot of each step does not build up over five rotations.
    const double start = Engine::Time::TimeSinceStart();
    for (int rotation = 0; rotation < 5; ++rotation) {
        const double due = start + (rotation + 1) * icon->IconTime;
        // Stops a tenth of a second before the rotation is due and then steps two tenths, which
        // brackets the moment. Before the first rotation one impression is expected, from the show
        // itself.
        world.engine.StepUntil([&] { return Engine::Time::TimeSinceStart() >= due - 0.1; });
        EXPECT_EQ(static_cast<int>(world.Reports("Displayed").size()), rotation + 1) << "not before IconTime";
        world.engine.StepSeconds(0.2);
        names.push_back(HouseAdsWorld::Label(icon->Components.Name));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ember", "Tide", "Ember", "Tide", "Ember", "Tide"}));
    EXPECT_EQ(world.Reports("Displayed").size(), 6u) << "one impression per fill";
    EXPECT_EQ(Ads().iconAdPrefab.Get(), icon) << "refilled in place";

    // The list of opened links is kept application-wide, so the test compares with its size before
    // the press instead of expecting one.
    size_t opened = Engine::Application::OpenedUrls().size();
    HouseAdsWorld::Press(icon->Components.DownloadBtn.Get());
    ASSERT_EQ(Engine::Application::OpenedUrls().size(), opened + 1) << "the store link opens once";
    EXPECT_EQ(Engine::Application::OpenedUrls().back().url, TwoGames()[2].DownloadLink);
    EXPECT_TRUE(Engine::Application::OpenedUrls().back().allowed);
    EXPECT_EQ(world.Reports("Clicked"), std::vector<std::string>{HouseAdsWorld::Report("Clicked", "ICON", "Tide")});
    EXPECT_EQ(world.CrossPromoEvents("click"), 1);
    EXPECT_TRUE(icon->IsAlive()) << "the view stays";
}

TEST_F(HouseAdViewTest, AShowFromOutsideWhileTheIconWaitsStartsTheWaitOverInsteadOfAddingARotation) {
    Ads().ShowIcon();
    HalvaneAdsIcon* icon = Ads().iconAdPrefab.Get();
    world.engine.StepSeconds(6);
    Ads().ShowIcon();
    // The old wait would have ended one IconTime after the first show. This point is 6 + IconTime
    // - 0.5 seconds after it, 5.5 seconds past that end, so a count of two proves that the second
    // show replaced the wait. A further IconTime brings the new wait to 2 x IconTime - 0.5, which
    // leaves room for one rotation and not two.
    world.engine.StepSeconds(icon->IconTime - 0.5);
    EXPECT_EQ(world.Reports("Displayed").size(), 2u);
    world.engine.StepSeconds(icon->IconTime);
    EXPECT_EQ(world.Reports("Displayed").size(), 3u) << "one rotation, at its own pace";
    Ads().DestroyAd(AdTypes::ICON);
    world.engine.StepSeconds(icon->IconTime * 2);
    EXPECT_EQ(world.Reports("Displayed").size(), 3u) << "the rotation ends with its view";
}

TEST_F(HouseAdViewTest, TheInterstitialsCloseIsLockedForThreeSecondsOfGameTimeWhileItsFillShowsTheShare) {
    Ads().ShowInterstitial();
    ASSERT_EQ(world.Views<HalvaneAdsInterstitial>().size(), 1u);
    HalvaneAdsInterstitial* ad = world.Views<HalvaneAdsInterstitial>()[0];
    auto* close = ad->Components.CloseBtn.Get();
    auto* fill = ad->Components.CloseFill.Get();
    EXPECT_FALSE(close->IsInteractable());
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0);
    world.engine.StepSeconds(1.5);
    EXPECT_NEAR(fill->FillAmount(), 0.5, 0.02);
    EXPECT_NEAR(fill->FillAmount(), ad->Timer / 3, 1e-6);
    // Press goes through the pointer handler, which refuses a control that is not interactable, so
    // the ad has to stay up.
    HouseAdsWorld::Press(close);
    EXPECT_TRUE(ad->IsAlive()) << "not pressable yet";

    // Download opens the store and leaves the ad up.
    HouseAdsWorld::Press(ad->Components.DownloadBtn.Get());
    EXPECT_EQ(Engine::Application::OpenedUrls().back().url, TwoGames()[1].DownloadLink);
    EXPECT_EQ(world.Reports("Clicked"), std::vector<std::string>{HouseAdsWorld::Report("Clicked", "INTERSTITIAL", "Ember")});
    EXPECT_TRUE(ad->IsAlive());

    // Under the pause time scale the countdown runs a hundred times slower.
    Engine::Time::SetTimeScale(0.01f);
    // Ten stepped seconds at a scale of 0.01 add 0.1 to the 1.5 already counted, which gives the
    // 1.6 expected below.
    world.engine.StepSeconds(10);
    EXPECT_FALSE(close->IsInteractable());
    EXPECT_NEAR(ad->Timer, 1.6, 0.05);
    Engine::Time::SetTimeScale(1);
    // The scale is back at 1, and 1.6 + 1.5 is 3.1, past the lock. The timer stops at 3, so the
    // fill ends at 1 and does not run over.
    world.engine.StepSeconds(1.5);
    EXPECT_TRUE(close->IsInteractable());
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1);
    EXPECT_FLOAT_EQ(ad->Timer, 3);
    HouseAdsWorld::Press(close);
    EXPECT_FALSE(ad->IsAlive()) << "closed";
    EXPECT_TRUE(world.Views<HalvaneAdsInterstitial>().empty());
}

TEST_F(HouseAdViewTest, APositionedNativeViewHasItsRectangleAtTheWorldPosition) {
    Ads().ShowNativeAdWithPosition(100, 200);
    ASSERT_EQ(world.Views<HalvaneAdsNative>().size(), 1u);
    HalvaneAdsNative* native = world.Views<HalvaneAdsNative>()[0];
    // The position is read from the rectangle in NativeObject, not from the object that carries
    // the view. The call takes two coordinates and the third is zero.
    Engine::Vector3 p = native->NativeObject->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.y, 200);
    EXPECT_FLOAT_EQ(p.z, 0);
    EXPECT_EQ(HouseAdsWorld::Label(native->Components.Name), "Ember");
    EXPECT_NE(native->Components.AdImage->GetSprite(), nullptr);
}

TEST_F(HouseAdViewTest, TheVideoViewMovesToTheNextClipWhenTheCurrentOneEnds) {
    Ads().ShowVideo(nullptr);
    HalvaneAdsVideo* video = Ads().videoPrefab.Get();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(HouseAdsWorld::Label(video->AppName), "Ember");
    auto* player = video->player.Get();
    // Decoding needs real time beside the frames, so each step sleeps a millisecond, and the loop
    // gives up after 2000 steps instead of hanging.
    for (int i = 0; i < 2000 && !player->IsPrepared(); ++i) world.StepPaced(1);
    ASSERT_TRUE(player->IsPrepared());
    EXPECT_NEAR(player->Length(), 0.5, 0.05);
    // The first clip lasts half a second; then the next video entry plays in the same view.
    for (int i = 0; i < 200 && HouseAdsWorld::Label(video->AppName) == "Ember"; ++i) world.StepPaced(1);
    EXPECT_EQ(HouseAdsWorld::Label(video->AppName), "Tide");
    EXPECT_EQ(Ads().videoPrefab.Get(), video);
    EXPECT_EQ(player->url, (Engine::Storage::DataFolder() / "2002/video.mp4").string());
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(world.Reports("Displayed"), (std::vector<std::string>{HouseAdsWorld::Report("Displayed", "VIDEO", "Ember"),
                                                                    HouseAdsWorld::Report("Displayed", "VIDEO", "Tide")}));

    // Pressing its control opens the store link once.
    HouseAdsWorld::Press(video->GetComponentInChildren<Engine::UI::Button>());
    EXPECT_EQ(world.Reports("Clicked"), std::vector<std::string>{HouseAdsWorld::Report("Clicked", "VIDEO", "Tide")});

    // Once hidden, a clip's end moves nothing on.
    Ads().DestroyAd(AdTypes::VIDEO);
    // Two seconds are several times the length of a clip, so an end that still moved the view on
    // would have added a third impression.
    world.engine.StepSeconds(2);
    EXPECT_TRUE(world.Views<HalvaneAdsVideo>().empty());
    EXPECT_EQ(world.Reports("Displayed").size(), 2u);
}

TEST_F(HouseAdViewTest, ADamagedClipHidesTheVideoViewWithOneWarningAndTheRotationWaits) {
    std::ofstream(Engine::Storage::DataFolder() / "2001/video.mp4", std::ios::binary) << "not a clip at all";
    // The damaged file still exists, so the show makes a view, and the failure appears later, when
    // the player tries the clip. A missing file, by contrast, gives no view.
    Ads().ShowVideo(nullptr);
    HalvaneAdsVideo* video = Ads().videoPrefab.Get();
    ASSERT_NE(video, nullptr);
    for (int i = 0; i < 500 && video->player->IsPlaying(); ++i) world.StepPaced(1);
    // The view is kept and its canvas disabled, which lets the next show reuse it.
    EXPECT_FALSE(video->GetComponent<Engine::UI::Canvas>()->Enabled()) << "nothing shown, not an empty frame";
    EXPECT_EQ(world.engine.CountLogs("VideoPlayer: cannot play"), 1);
    // A refused clip does not count as one that ended, so the view waits for the next show instead
    // of moving on by itself.
    world.engine.StepSeconds(3);
    EXPECT_EQ(world.engine.CountLogs("VideoPlayer: cannot play"), 1) << "no spin through refused clips";
    Ads().ShowVideo(nullptr);
    EXPECT_TRUE(video->GetComponent<Engine::UI::Canvas>()->Enabled()) << "the next clip shows again";
    EXPECT_EQ(HouseAdsWorld::Label(video->AppName), "Tide");
}

}  // namespace
}  // namespace HouseAdsTesting
