/*
 * Checks the main menu by calling its button handlers directly and reading what they leave behind:
 * traced events, log lines, opened pages, native dialogs and the save file. MenuWorld loads the
 * fixture scene, which shows the menu once before a test body begins, so ad counts already include
 * that first showing. OpenSelection() followed by CloseSelection() leaves the menu and brings it
 * back, which is how tests get a further showing. Settings that must affect the first showing go
 * into the function passed to MenuWorld; later changes reach only what happens afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Tollgate/Tollgate.h"
#include "engine/Content/EnumTraits.h"
#include "engine/Platform/Application.h"
#include "engine/Storage/Storage.h"
#include "plugins/NativeServices/NativeBinding.h"
#include "tests/menu/MenuTestSupport.h"
#include "tests/support/StandInServer.h"

namespace {

using namespace MenuTest;
using HalvaneInteractive::Shared::Platforms;
using NativeServices::NativeBinding;
using NativeServices::NativeDialogs;
using NativeServices::ShareResult;

TEST(MainMenu, TheFirstShowingRequestsOnlyTheBannerAndEveryLaterOneThePlacementToo) {
    MenuWorld world;
    // The scene load has already shown the menu, and that showing used up the flag. This is why no
    // ShowAds request is traced yet.
    EXPECT_FALSE(world.Gm().FirstLaunch);
    EXPECT_EQ(world.AdCalls("ShowAds"), 0);
    EXPECT_EQ(world.AdCalls("ShowBanner", "MainMenu"), 1);

    world.OpenSelection();
    world.CloseSelection();
    EXPECT_EQ(world.AdCalls("ShowAds", "MainMenu"), 1);
    // The counts run from the start of the world: one banner from the first showing and one from
    // this one.
    EXPECT_EQ(world.AdCalls("ShowBanner", "MainMenu"), 2);
}

TEST(MainMenu, WithoutAPlacementTheMenuWarnsAndStillRequestsTheCrossPromotionAds) {
    // The placements are emptied before the scene loads. Done in the test body, it would come
    // after the first showing had found its placement.
    MenuWorld world([] { PTKSettings::OverridePlacements({}); });
    EXPECT_TRUE(world.engine.LogContains("Placement not defined for MainMenu in PTKSettings !"));
    EXPECT_EQ(world.AdCalls("ShowBanner"), 0);
    EXPECT_EQ(world.AdCalls("ShowCrosspromoIcon"), 1);
    EXPECT_EQ(world.AdCalls("ShowCrosspromoVideo"), 1);
    EXPECT_TRUE(world.Gm().FirstLaunch) << "no ad step has happened yet";
}

// The two menu switches as set for the second showing; the expected request counts are worked out
// from them.
struct CrossPromoCase {
    bool icon;
    bool video;
};

class MainMenuCrossPromo : public ::testing::TestWithParam<CrossPromoCase> {};

TEST_P(MainMenuCrossPromo, TheSwitchesChooseWhatIsShownAndHidingTheMenuHidesBoth) {
    const CrossPromoCase c = GetParam();
    MenuWorld world;
    // The menu reads the switches when it is shown, so changing them now has no effect until the
    // selection is closed again.
    world.Menu().EnableIconAd = c.icon;
    world.Menu().EnableVideoAd = c.video;
    world.OpenSelection();
    world.CloseSelection();
    // The scene's first showing used the authored switches (both on); the second these.
    EXPECT_EQ(world.AdCalls("ShowCrosspromoIcon"), 1 + (c.icon ? 1 : 0));
    // For example, with the icon off and the video on, the icon stays at 1 and the video reaches
    // 2.
    EXPECT_EQ(world.AdCalls("ShowCrosspromoVideo"), 1 + (c.video ? 1 : 0));

    // The menu was already left once for the selection, so hides are measured as a difference from
    // here and not from zero.
    const int iconHides = world.AdCalls("HideCrosspromoIcon");
    const int videoHides = world.AdCalls("HideCrosspromoVideo");
    // Starting the gameplay hides the menu. Both hide requests are expected whatever the switches
    // say, even when both are off.
    world.Panels().StartGamePlay();
    EXPECT_EQ(world.AdCalls("HideCrosspromoIcon"), iconHides + 1);
    EXPECT_EQ(world.AdCalls("HideCrosspromoVideo"), videoHides + 1);
}

// The pair with both switches on is the authored state, which the scene's first showing already
// covers.
INSTANTIATE_TEST_SUITE_P(Switches, MainMenuCrossPromo,
                         ::testing::Values(CrossPromoCase{false, true}, CrossPromoCase{true, false},
                                           CrossPromoCase{false, false}),
                         [](const auto& info) {
                             // Builds names such as IconOffVideoOn. GoogleTest needs them to be
                             // unique within the suite and free of spaces and punctuation.
                             return std::string("Icon") + (info.param.icon ? "On" : "Off") + "Video" +
                                    (info.param.video ? "On" : "Off");
                         });

// What one platform should lead to: prompt expects a native rating request, and a non-empty url
// expects that page to be opened. With neither, the button has no visible result.
struct RatingCase {
    Platforms platform;
    bool prompt;
    std::string url;
};

class MainMenuRating : public ::testing::TestWithParam<RatingCase> {};

TEST_P(MainMenuRating, ThePlatformDecidesBetweenThePromptTheStorePageAndNothing) {
    const RatingCase c = GetParam();
    MenuWorld world;
    PTKSettings& settings = PTKSettings::Instance();
    settings.Platform = c.platform;
    // All three pages are filled in for every case, so a platform that opens the wrong store's
    // page, or opens one beside the prompt, is caught.
    settings.RateUs_Google = "https://play.example/heist";
    settings.RateUs_Apple = "https://apps.example/heist";
    settings.RateUs_Amazon = "https://amazon.example/heist";

    world.Menu().RateGame();
    EXPECT_EQ(NativeBinding::RateMyApp().RequestCount(), c.prompt ? 1 : 0);
    std::vector<std::string> opened;
    for (const auto& record : Engine::Application::OpenedUrls()) opened.push_back(record.url);
    // The whole list is compared, so a second page or an unexpected one fails as well as a missing
    // one.
    EXPECT_EQ(opened, c.url.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.url});
    // The press itself is traced on every platform, even where nothing opens; a url event appears
    // only together with a page.
    ASSERT_EQ(world.Events("rate").size(), 1u);
    EXPECT_EQ(world.Events("url").size(), c.url.empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Platforms, MainMenuRating,
                         ::testing::Values(RatingCase{Platforms::Google, true, ""}, RatingCase{Platforms::Apple, true, ""},
                                           RatingCase{Platforms::Amazon, false, "https://amazon.example/heist"},
                                           RatingCase{Platforms::UDP, false, ""}),
                         [](const auto& info) { return std::string(Engine::EnumName(info.param.platform)); });

TEST(MainMenu, TheShareTextIsProductNamePlatformStoreAndTheMessage) {
    // The line break after the store name stays even when there is no message to follow it.
    EXPECT_EQ(PTK_MainMenu::ShareText("Example", Platforms::Google, ""), "Example - Google Store \n");
    EXPECT_EQ(PTK_MainMenu::ShareText("Example", Platforms::UDP, "Come along"), "Example - UDP Store \nCome along");
}

TEST(MainMenu, SharingShowsTheSheetWithTheStorePageAndThanksOnlyForAShare) {
    MenuWorld world;
    PTKSettings::Instance().RateUs_Google = "https://play.example/heist";
    world.Menu().ShareMessage = "Steal it.";
    // The closed sheet comes first and the shared one second, in the same world, so the single
    // alert expected after the loop shows that closing gave no thanks.
    for (ShareResult result : {ShareResult::CLOSED, ShareResult::SHARED}) {
        world.Menu().ShareGame();
        // Current() is dereferenced next, so the test must stop here if no sheet is open.
        ASSERT_TRUE(NativeDialogs::IsOpen());
        EXPECT_EQ(NativeDialogs::Current()->shareText, Engine::Application::ProductName() + " - Google Store \nSteal it.");
        EXPECT_EQ(NativeDialogs::Current()->shareUrl, "https://play.example/heist");
        ASSERT_TRUE(NativeDialogs::DismissShareSheet(result));
        // Lets the sheet's result reach the menu, and the alert open, before the next round or the
        // final checks.
        world.engine.StepFrames(2);
    }
    EXPECT_EQ(MenuWorld::Alerts(), std::vector<std::string>{"Share Successfull|Thank you for sharing our game."});
    // Both rounds are traced, because the event marks the sharing and not its outcome.
    EXPECT_EQ(world.Events("share").size(), 2u);
}

// One link button: press calls its handler on the menu, url is the page expected, and name becomes
// the test's name.
struct LinkCase {
    const char* name;
    std::function<void(PTK_MainMenu&)> press;
    std::string url;
};

class MainMenuLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(MainMenuLinks, EachLinkButtonOpensItsPageAndTracesIt) {
    MenuWorld world;
    PTKSettings& settings = PTKSettings::Instance();
    // The platform is left as the settings have it, and the MoreGames case expects the Google
    // page, so this test relies on Google being the platform in use.
    settings.MoreGames_Google = "https://play.example/studio";
    settings.SocialMedia_Facebook = "https://facebook.example/studio";
    settings.SocialMedia_Youtube = "https://youtube.example/studio";
    GetParam().press(world.Menu());
    // Exactly one page may open, and the assertion also protects the access to element 0.
    ASSERT_EQ(Engine::Application::OpenedUrls().size(), 1u);
    EXPECT_EQ(Engine::Application::OpenedUrls()[0].url, GetParam().url);
    ASSERT_EQ(world.Events("url").size(), 1u);
    EXPECT_EQ(world.Events("url")[0]["url"], GetParam().url);
}

INSTANTIATE_TEST_SUITE_P(
    Links, MainMenuLinks,
    ::testing::Values(LinkCase{"MoreGames", [](PTK_MainMenu& m) { m.OpenMoreGames(); }, "https://play.example/studio"},
                      LinkCase{"Facebook", [](PTK_MainMenu& m) { m.Facebook(); }, "https://facebook.example/studio"},
                      LinkCase{"Youtube", [](PTK_MainMenu& m) { m.Youtube(); }, "https://youtube.example/studio"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainMenu, ShowingTheMenuClosesTheScreensItsButtonsOpenAndQuitEndsTheApplication) {
    MenuWorld world;
    PTK_MainMenu& menu = world.Menu();
    EXPECT_FALSE(menu.SettingsScreen->ActiveSelf());
    EXPECT_FALSE(menu.ExitScreen->ActiveSelf());
    menu.OpenSettingsScreen();
    menu.OpenExitScreen();
    EXPECT_TRUE(menu.SettingsScreen->ActiveSelf());
    EXPECT_TRUE(menu.ExitScreen->ActiveSelf());
    menu.CloseExitScreen();
    EXPECT_FALSE(menu.ExitScreen->ActiveSelf());

    // The settings screen is still open at this point, unlike the exit screen, so it is the
    // showing of the menu that has to close it.
    world.OpenSelection();
    world.CloseSelection();
    EXPECT_FALSE(menu.SettingsScreen->ActiveSelf());

    // Checked before the call as well, so the request seen afterwards can only come from
    // ExitGame().
    EXPECT_FALSE(Engine::Application::QuitRequested());
    menu.ExitGame();
    EXPECT_TRUE(Engine::Application::QuitRequested());
}

TEST(MainMenu, EachOpeningOfTheSettingsAndExitScreensIsTracedOnceInOrder) {
    MenuWorld world;
    PTK_MainMenu& menu = world.Menu();
    menu.OpenSettingsScreen();
    menu.OpenSettingsScreen();  // already open: no second opening
    menu.CloseSettingsScreen();
    menu.OpenExitScreen();
    menu.CloseExitScreen();
    menu.OpenSettingsScreen();
    std::vector<std::string> names;
    for (const Engine::Json& d : world.Events("dialog")) names.push_back(d.value("name", ""));
    // Four open calls give three events, since the repeated one finds the screen already active.
    // Closing adds none, and reopening after a close counts again.
    EXPECT_EQ(names, (std::vector<std::string>{"Settings", "Exit", "Settings"}));
}

TEST(MainMenu, PlayAndCharactersSwitchToTheirPanels) {
    MenuWorld world;
    world.Menu().PlayerSelection();
    EXPECT_TRUE(world.Panels().PlayerSelection->ActiveSelf());
    EXPECT_FALSE(world.Panels().MainMenu->ActiveSelf());
    // Returns to the menu first, so that PlayGame() starts from the panel its button is on.
    world.CloseSelection();
    world.Menu().PlayGame();
    EXPECT_TRUE(world.Panels().GamePlay->ActiveSelf());
    EXPECT_FALSE(world.Panels().MainMenu->ActiveSelf());
}

// The parameter says whether a Tollgate object is created in the scene; the privacy button must
// stay silent either way.
class MainMenuPrivacy : public ::testing::TestWithParam<bool> {};

TEST_P(MainMenuPrivacy, BeforeTheConsentFlowExistsThePrivacyButtonDoesNothingAndLogsNothing) {
    MenuWorld world;
    if (GetParam()) Engine::GameObject::Create("Tollgate")->AddComponent<HalvaneInteractive::Tollgate::Tollgate>();
    // The menu's ad requests start the mediation layer, whose consent flow and key fetch report
    // on their own time (this fixture has no consent dialog to load).
    ASSERT_TRUE(TestSupport::StepUntilReal(world.engine, [] {
        auto* layer = HalvaneInteractive::Tollgate::Tollgate::Instance();
        // Without a layer there is nothing to wait for. With one, the flow has ended only when its
        // privacy object exists and has been released, so a layer that has none yet keeps the wait
        // going.
        const bool ended = !layer || (layer->_Privacy && layer->_Privacy->Released());
        // Requests still in flight could log their result later and break the empty-log check
        // below, so these must finish too.
        return ended && Engine::WebRequest::InFlightCount() == 0;
    }));
    // From here any log line at all fails the test, which is why the clearing comes only after the
    // background work has ended.
    world.engine.ClearLogs();
    world.Menu().PrivacyDialogue();
    world.engine.StepFrames(2);
    EXPECT_TRUE(world.engine.Logs().empty());
    EXPECT_FALSE(NativeDialogs::IsOpen());
}

INSTANTIATE_TEST_SUITE_P(MediationObject, MainMenuPrivacy, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Present" : "Absent"; });

// The parameter says whether a save file is on disk when the reset is pressed.
class MainMenuReset : public ::testing::TestWithParam<bool> {};

TEST_P(MainMenuReset, ResettingLeavesANewSaveFileWithFreshProgressKeepingTheVolumes) {
    const bool fileExists = GetParam();
    MenuWorld world;
    // Level, coins, unlock flags and the current player all differ from a fresh save, so each
    // check below would notice a value that was not reset.
    world.SetProgress(4, 320, {true, false, true});
    world.Save().MusicVolume = 0.3f;
    world.Gm().CurrentPlayer = 2;
    if (fileExists)
        PTK_SaveSystem::SaveProgress();
    else
        PTK_SaveSystem::DeleteProgress();
    world.engine.ClearLogs();

    world.Menu().ResetGame();
    // SavedFile() flushes the background writer before reading, so this is the file as the reset
    // left it. It must exist even when there was none before.
    Engine::Json file = MenuWorld::SavedFile();
    // A missing or unreadable file comes back as a discarded value, which has no fields to look
    // up.
    ASSERT_FALSE(file.is_discarded());
    EXPECT_EQ(file["Level"], 1);
    EXPECT_EQ(file["Coins"], 0);
    EXPECT_TRUE(file["PlayersData"].empty());
    EXPECT_FLOAT_EQ(file["MusicVolume"].get<float>(), 0.3f);
    // The hash is computed again from the save object in memory, so a match also ties the file to
    // the live state after the reset.
    EXPECT_EQ(file["hashOfSaveData"], PTK_SaveSystem::HashGenerator(PTK_SaveSystem::SaveObjectJSON()));
    EXPECT_EQ(world.Save().Coins, 0);
    EXPECT_EQ(world.Gm().CurrentPlayer, 0);
    EXPECT_FALSE(world.engine.LogContains("Save file modification detected"));
    ASSERT_EQ(world.Events("reset").size(), 1u);
    // The event records whether a file was there before the reset, not after it, when one exists
    // in both cases.
    EXPECT_EQ(world.Events("reset")[0]["existed"], fileExists);
}

INSTANTIATE_TEST_SUITE_P(SaveFile, MainMenuReset, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Present" : "Missing"; });

}  // namespace
