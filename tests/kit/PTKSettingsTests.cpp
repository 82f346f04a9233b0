/*
 * Checks the settings record from loading to use: defaults, the shipped asset, faulty assets,
 * server overrides, links and the validators. Most tests go through the one shared instance, which
 * is loaded on demand, so a change made through Instance shows up in the static getters. Tests
 * with an asset of their own call UseResources first, which moves the resources root and drops the
 * loaded record. The validator tests work on a local PTKSettings instead and leave the shared one
 * alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Portico/PTKSettings.h"
#include "engine/Platform/Application.h"
#include "engine/Resources/Resources.h"
#include "engine/Testing/TestEngine.h"
#include "shared/SharedUtils.h"

using namespace HalvaneInteractive::Portico;
using HalvaneInteractive::Shared::AdPlacements;
using HalvaneInteractive::Shared::Brands;
using HalvaneInteractive::Shared::PlacementNames;
using HalvaneInteractive::Shared::PlacementTypes;
using HalvaneInteractive::Shared::Platforms;
using HalvaneInteractive::Shared::ProjectCategory;
using HalvaneInteractive::Shared::SharedUtils;
using Engine::TestEngine;

namespace {

// Points the resources at a folder of the test's own; `settings` (if any) becomes the asset.
std::filesystem::path UseResources(const TestEngine& engine, const char* settings) {
    std::filesystem::path root = std::filesystem::path(engine.DataDir()) / "Resources";
    std::filesystem::create_directories(root / "HalvaneInteractive" / "Portico");
    // The stream is a temporary that closes at the end of this statement, so the asset is complete
    // on disk before anything reads it. With a null pointer the folder exists but holds no asset.
    if (settings) std::ofstream(root / "HalvaneInteractive" / "Portico" / "PTKSettings.json") << settings;
    Engine::Resources::SetRoot(root.string());
    // Without the reset, a record already loaded from the earlier root would go on being used.
    PTKSettings::ResetInstance();
    return root;
}

// Looks for part of a line and at error level alone, so a warning with the same words does not
// count.
bool HasErrorLog(const TestEngine& engine, const std::string& text) {
    for (const auto& line : engine.Logs())
        if (line.level == Engine::LogLevel::Error && line.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(PTKSettings, WithoutAnAssetTheGameRunsOnAFreshRecord) {
    TestEngine engine;
    UseResources(engine, nullptr);
    // The links still hold their placeholder text, and the rating and more-games getters return it
    // for the default platform, Google.
    EXPECT_EQ(PTKSettings::GetRateUsURL(), "Not Fetched");
    EXPECT_EQ(PTKSettings::GetMoreGamesURL(), "Not Fetched");
    EXPECT_EQ(PTKSettings::GetFacebookURL(), "Not Fetched");
    EXPECT_EQ(PTKSettings::GetInstagramURL(), "Not Fetched");
    EXPECT_EQ(PTKSettings::GetYoutubeURL(), "Not Fetched");
    EXPECT_FLOAT_EQ(PTKSettings::GetDefaultTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(PTKSettings::GetPauseTimeScale(), 0.01f);
    EXPECT_EQ(PTKSettings::GetPlayableLevels(), 10);
    EXPECT_EQ(PTKSettings::GetTotalPlayers(), 3);
    EXPECT_TRUE(PTKSettings::GetLockLevels());
    EXPECT_TRUE(PTKSettings::GetLockPlayers());
    EXPECT_TRUE(PTKSettings::EnableFadeTransition());
    EXPECT_FALSE(PTKSettings::IsAdvertisementsEnabled());
    EXPECT_FALSE(PTKSettings::IsCrossPromoEnabled());
    EXPECT_EQ(PTKSettings::GetProjectID(), 0);
    EXPECT_EQ(PTKSettings::GetSignature(), "");
    EXPECT_EQ(PTKSettings::GetBrand(), Brands::Quennick);
    EXPECT_EQ(PTKSettings::GetPlatform(), Platforms::Google);
    EXPECT_EQ(PTKSettings::Instance().CampaignType, CampaignType::LocalCampaign);
    EXPECT_EQ(PTKSettings::Instance().ReceiveUniversalAds, CampaignType::UniversalCampaign);
    // A fresh record has no placements, so a lookup gives an empty optional rather than some
    // default entry.
    EXPECT_FALSE(PTKSettings::GetPlacementByName(PlacementNames::MainMenu).has_value());
    EXPECT_TRUE(engine.LogContains("no usable settings asset"));
}

TEST(PTKSettings, TheShippedAssetLoadsCleanlyWithEveryPlacementAndAValidSignature) {
    TestEngine engine;
    // UseResources is not called here, so this loads the asset from the root the engine already
    // uses. It comes before the log is searched because loading is what writes the messages.
    PTKSettings& s = PTKSettings::Instance();
    // ADD_FAILURE does not end the test, so all the complaints about the asset are shown in one
    // run.
    for (const auto& line : engine.Logs())
        if (line.text.find("PTKSettings") != std::string::npos) ADD_FAILURE() << line.text;
    EXPECT_EQ(s.ResourcePath(), PTKSettings::PTKSettingsResourcePath);
    EXPECT_EQ(s.ProjectName, "Shadow Heist");
    EXPECT_EQ(s.BundleIdentifier, "com.quennick.shadowheist");
    EXPECT_EQ(s.Brand, Brands::Quennick);
    EXPECT_EQ(s.Category, ProjectCategory::Action);
    EXPECT_EQ(s.Platform, Platforms::Google);
    EXPECT_GT(s.ProjectID, 0);
    std::string message;
    EXPECT_TRUE(s.ValidateSignature(s.UserSignature, message)) << message;
    EXPECT_TRUE(s.IsBundleIDValid());
    EXPECT_EQ(PTKSettings::GetPlayableLevels(), 5);
    EXPECT_EQ(PTKSettings::GetTotalPlayers(), 3);
    EXPECT_FLOAT_EQ(PTKSettings::GetDefaultTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(PTKSettings::GetPauseTimeScale(), 0.01f);
    for (const std::string* link : {&s.RateUs_Google, &s.MoreGames_Google, &s.SocialMedia_Facebook,
                                    &s.SocialMedia_Instagram, &s.SocialMedia_Youtube}) {
        EXPECT_TRUE(Engine::Application::IsUrlAllowed(*link)) << *link;
    }

    // Sets drop duplicates, so the sizes below count distinct names and types. A placement listed
    // twice would not make up for a missing one.
    std::set<PlacementNames> names;
    std::set<PlacementTypes> types;
    for (const AdPlacements& p : s.AdPlacement) {
        names.insert(p.PlacementName);
        types.insert(p.PlacementType);
    }
    EXPECT_EQ(names.size(), 7u);
    EXPECT_EQ(types.size(), 3u);
}

TEST(PTKSettings, UnknownAndWrongTypedAssetFieldsAreLoggedWithTheFileAndKeepTheirDefaults) {
    TestEngine engine;
    // One good field stands beside three bad ones: an unknown name, text where a number belongs
    // and an unknown enum value. ProjectID still becomes 7 and PlayableLevels stays at its default
    // of 10, so a bad field does not cost the good ones.
    UseResources(engine, R"({"ProjectID": 7, "Bogus": 1, "PlayableLevels": "ten",
                            "AdPlacement": [{"Use": true, "PlacementName": "Lobby", "PlacementType": "Both"}]})");
    EXPECT_EQ(PTKSettings::GetProjectID(), 7);
    EXPECT_EQ(PTKSettings::GetPlayableLevels(), 10);
    EXPECT_TRUE(HasErrorLog(engine, "PTKSettings.json: unknown field 'Bogus'"));
    EXPECT_TRUE(HasErrorLog(engine, "PTKSettings.json: field 'PlayableLevels'"));
    EXPECT_TRUE(HasErrorLog(engine, "unknown value 'Lobby'"));
}

TEST(PTKSettings, AnAssetThatIsNotASettingsObjectFallsBackToAFreshRecord) {
    // The first text is cut off and the second is valid JSON of the wrong kind. The 7 in the
    // broken text must not get through, so ProjectID is expected to be 0.
    for (const char* text : {"{\"ProjectID\": 7,", "[1, 2, 3]"}) {
        SCOPED_TRACE(text);
        TestEngine engine;
        UseResources(engine, text);
        EXPECT_EQ(PTKSettings::GetProjectID(), 0);
        EXPECT_TRUE(HasErrorLog(engine, "PTKSettings.json"));
    }
}

TEST(PTKSettings, TheFirstOfDuplicatePlacementsWins) {
    TestEngine engine;
    // The two PauseScreen entries differ in both Use and type, so the checks can tell which one
    // came back: the first, in use and of type CrossPromo.
    PTKSettings::OverridePlacements({{true, PlacementNames::MainMenu, PlacementTypes::Both},
                                     {true, PlacementNames::PauseScreen, PlacementTypes::CrossPromo},
                                     {false, PlacementNames::PauseScreen, PlacementTypes::Network}});
    auto pause = PTKSettings::GetPlacementByName(PlacementNames::PauseScreen);
    ASSERT_TRUE(pause.has_value());
    EXPECT_TRUE(pause->Use);
    EXPECT_EQ(pause->PlacementType, PlacementTypes::CrossPromo);
    EXPECT_FALSE(PTKSettings::GetPlacementByName(PlacementNames::LevelFailed).has_value());
}

TEST(PTKSettings, LinksFollowThePlatformAndUDPHasOnlyAFixedRatingText) {
    struct Case {
        Platforms platform;
        std::optional<std::string> rateUs;
        std::optional<std::string> moreGames;
    };
    const std::vector<Case> cases = {
        {Platforms::Google, "rate-google", "more-google"},
        {Platforms::Apple, "rate-apple", "more-apple"},
        {Platforms::Amazon, "rate-amazon", "more-amazon"},
        {Platforms::UDP, "UPD RateUs", std::nullopt},
        {static_cast<Platforms>(9), std::nullopt, std::nullopt},
    };
    TestEngine engine;
    // A reference to the shared record, so the values set here are what the static getters read.
    PTKSettings& s = PTKSettings::Instance();
    s.RateUs_Google = "rate-google";
    s.RateUs_Apple = "rate-apple";
    s.RateUs_Amazon = "rate-amazon";
    s.MoreGames_Google = "more-google";
    s.MoreGames_Apple = "more-apple";
    s.MoreGames_Amazon = "more-amazon";
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        // Changing the platform is enough: the getters pick the link when they are called, with no
        // reload in between.
        s.Platform = c.platform;
        EXPECT_EQ(PTKSettings::GetRateUsURL(), c.rateUs);
        EXPECT_EQ(PTKSettings::GetMoreGamesURL(), c.moreGames);
    }
}

// UDP is replaced by Google in the shared copy alone; the record itself still reports UDP
// afterwards.
TEST(PTKSettings, SharedDataCopiesTheIdentityAndTurnsUDPIntoGoogle) {
    TestEngine engine;
    PTKSettings& s = PTKSettings::Instance();
    s.ProjectID = 4242;
    s.UserSignature = "signature";
    s.EnableLogs = true;
    s.EnableTestAds = true;
    s.Brand = Brands::Osprain;
    s.Platform = Platforms::UDP;
    s.Category = ProjectCategory::Word;
    // The copy is made by this call, so the fields have to be set before it.
    PTKSettings::OverrideSharedData();
    EXPECT_EQ(SharedUtils::ProjectID, 4242);
    EXPECT_EQ(SharedUtils::Signature, "signature");
    EXPECT_TRUE(SharedUtils::EnableLogs);
    EXPECT_TRUE(SharedUtils::TestAds);
    EXPECT_EQ(SharedUtils::Brand, Brands::Osprain);
    EXPECT_EQ(SharedUtils::Platform, Platforms::Google);
    EXPECT_EQ(SharedUtils::Category, ProjectCategory::Word);
    EXPECT_EQ(PTKSettings::GetPlatform(), Platforms::UDP);
}

TEST(PTKSettings, ServerOverridesLastOnlyUntilTheRecordIsLoadedAgain) {
    {
        TestEngine engine;
        // The last two arguments go to different fields: the first of them becomes CampaignType
        // and the second ReceiveUniversalAds.
        PTKSettings::OverrideProjectSettings(false, false, false, false, CampaignType::BrandCampaign,
                                             CampaignType::CategoryCampaign);
        PTKSettings::OverridePlacements({});
        PTKSettings::SetTotalPlayers(5);
        EXPECT_FALSE(PTKSettings::IsAdvertisementsEnabled());
        EXPECT_EQ(PTKSettings::Instance().CampaignType, CampaignType::BrandCampaign);
        EXPECT_EQ(PTKSettings::Instance().ReceiveUniversalAds, CampaignType::CategoryCampaign);
        EXPECT_EQ(PTKSettings::GetTotalPlayers(), 5);
    }
    // The first engine is gone when this one starts, and the record is loaded afresh. The asset's
    // 3 players and 7 placements replace the overriding 5 and the empty list.
    TestEngine engine;
    EXPECT_TRUE(PTKSettings::IsAdvertisementsEnabled());
    EXPECT_EQ(PTKSettings::GetTotalPlayers(), 3);
    EXPECT_EQ(PTKSettings::Instance().AdPlacement.size(), 7u);
}

TEST(PTKSettings, RatingLinksAreBuiltFromTheApplicationIdentifierAndTheAppleID) {
    TestEngine engine;
    PTKSettings& s = PTKSettings::Instance();
    s.AppleID = "1640000001";
    // The links are built at this moment, so AppleID has to be set first. The Google and Amazon
    // links take the application identifier, while the Apple link takes the number.
    s.SetRateUsURLs();
    const std::string& id = Engine::Application::Identifier();
    EXPECT_EQ(s.RateUs_Google, "https://play.google.com/store/apps/details?id=" + id);
    EXPECT_EQ(s.RateUs_Amazon, "https://www.amazon.com/gp/mas/dl/android?p=" + id);
    EXPECT_EQ(s.RateUs_Apple, "https://apps.apple.com/us/app/id1640000001");
}

TEST(PTKSettings, ASignatureIsValidFrom35To55Characters) {
    struct Case {
        std::optional<std::string> signature;
        bool valid;
        const char* message;
    };
    // Lengths 34, 35, 55 and 56 sit on either side of both limits, which themselves count as
    // valid. An absent signature and an empty one get the same message, different from the one for
    // a wrong length.
    const std::vector<Case> cases = {
        {std::nullopt, false, "Please provide your user signature !"},
        {std::string(), false, "Please provide your user signature !"},
        {std::string(34, 'a'), false, "Please provide a valid user signature !"},
        {std::string(35, 'a'), true, ""},
        {std::string(55, 'a'), true, ""},
        {std::string(56, 'a'), false, "Please provide a valid user signature !"},
    };
    PTKSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature ? std::to_string(c.signature->size()) + " characters" : "absent");
        // A new message for each case, so text from a refused signature cannot carry over into an
        // accepted one.
        std::string message;
        std::optional<std::string_view> given;
        // The view points into the string held by the case, which outlives the call.
        if (c.signature) given = *c.signature;
        EXPECT_EQ(settings.ValidateSignature(given, message), c.valid);
        EXPECT_EQ(message, c.message);
    }
}

// The identifier contains quennick, so that brand alone passes here. A brand value outside the
// enum is refused like a wrong one.
TEST(PTKSettings, TheBundleIdentifierMustCarryTheBrandName) {
    TestEngine engine;  // identifier com.quennick.shadowheist
    struct Case {
        Brands brand;
        bool valid;
    };
    for (const Case& c : std::vector<Case>{{Brands::Quennick, true}, {Brands::Vardell, false},
                                           {static_cast<Brands>(7), false}}) {
        SCOPED_TRACE(static_cast<int>(c.brand));
        PTKSettings settings;
        settings.Brand = c.brand;
        std::string message;
        EXPECT_EQ(settings.IsBundleIDValid(), c.valid);
        EXPECT_EQ(settings.ValidateBundleIdentifier(message), c.valid);
        // A message is given exactly when the identifier is refused.
        EXPECT_EQ(message.empty(), c.valid);
    }
}

TEST(PTKSettings, CreativeCheckersRefuseBlankPlaceholdersAndMissingEntries) {
    PTKSettings settings;
    std::string message;
    // The icon is still unset, which asks for a copy; a file named Blank asks for the placeholder
    // to be deleted first.
    EXPECT_FALSE(settings.VerifyIcon(message));
    EXPECT_EQ(message, "Please copy this game's Icon in Assets/_Meta/Icon");
    settings.Icon = "_Meta/Icon/Blank";
    EXPECT_FALSE(settings.VerifyIcon(message));
    EXPECT_EQ(message, "Please delete Blank file and copy this game's Icon in Assets/_Meta/Icon");
    settings.Icon = "_Meta/Blank/ShadowHeist";  // only the file name counts
    EXPECT_TRUE(settings.VerifyIcon(message));

    settings.InterstitialAds = {"_Meta/Interstitial/Heist_L", "", "_Meta/Interstitial/Blank_P"};
    // The list has both an empty entry and a Blank one, and the message is about the Blank one
    // although the empty one comes earlier.
    EXPECT_FALSE(settings.VerifyInterstitialAds(settings.InterstitialAds, message));
    EXPECT_EQ(message, "Please delete Blank files and copy this game's Interstitial Ads in Assets/_Meta/Interstitial");
    // An empty entry beside a real one is accepted for interstitials, unlike for videos below.
    EXPECT_TRUE(settings.ValidateInterstitial({"_Meta/Interstitial/Heist_L", ""}));

    // An empty list counts as missing, so the message asks for a copy rather than a deletion.
    EXPECT_FALSE(settings.VerifyVideoAds({}, message));
    EXPECT_EQ(message, "Please copy this game's Video in Assets/_Meta/Video");
    settings.VideoAds = {"_Meta/Video/Blank", ""};
    // It is the empty entry that fails here: the next line passes the same Blank path without it,
    // so ValidateVideo does not look at the name.
    EXPECT_FALSE(settings.ValidateVideo(settings.VideoAds));
    EXPECT_TRUE(settings.ValidateVideo({"_Meta/Video/Blank"}));
}
