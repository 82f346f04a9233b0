/*
 * Checks the mediation settings: what the shipped asset loads, what a fresh record holds, how ids
 * and keys follow the platform, and what must be valid before ids or keys can be synced. The
 * static getters and setters work on the record that TGSettings::Instance returns, so two tests
 * change that one, while the validation test uses a local record.
 */
#include <gtest/gtest.h>

#include "Tollgate/TGSettings.h"
#include "engine/Resources/Resources.h"
#include "engine/Testing/TestEngine.h"

namespace {

using HalvaneInteractive::Shared::Brands;
using HalvaneInteractive::Shared::MediationData;
using HalvaneInteractive::Shared::Platforms;
using HalvaneInteractive::Tollgate::BannerSizes;
using HalvaneInteractive::Tollgate::TGSettings;

TEST(TGSettings, TheShippedAssetLoadsWithItsKeysAndAFreshRecordHasTheDefaults) {
    Engine::TestEngine engine;
    const TGSettings& shipped = TGSettings::Instance();
    EXPECT_EQ(shipped.ResourcePath(), TGSettings::TGSettingsResourcePath);
    EXPECT_EQ(TGSettings::GetMediationKey_Google(), "0a1b2c3d4");
    EXPECT_EQ(TGSettings::GetPlatform(), Platforms::Google);
    EXPECT_TRUE(TGSettings::GetLogs());
    // No line may mention the settings, which would point to trouble while loading them.
    EXPECT_FALSE(engine.LogContains("TGSettings"));

    // A record built directly does not read the asset: Logs is off here but on in the shipped one.
    const TGSettings fresh;
    EXPECT_FALSE(fresh.EnablePlugin);
    EXPECT_EQ(fresh.Brand, Brands::Quennick);
    EXPECT_EQ(fresh.Platform, Platforms::Google);
    EXPECT_EQ(fresh.BannerSize, BannerSizes::SMART);
    EXPECT_EQ(fresh.BannerPosition, TGSettings::BannerBottom);
    EXPECT_FALSE(fresh.Logs);
    EXPECT_FALSE(fresh.Validation);
    EXPECT_TRUE(fresh.banner_Google.Platform.empty());
    EXPECT_EQ(fresh.banner_Google.BannerSize, 0);
}

TEST(TGSettings, AdmobIdFollowsThePlatformAndAmazonUsesGoogles) {
    Engine::TestEngine engine;
    TGSettings& s = TGSettings::Instance();
    s.AdmobIDs_Google.AppID = "google";
    s.AdmobIDs_Amazon.AppID = "amazon";
    s.AdmobIDs_Apple.AppID = "apple";
    // Three different ids show which field was read. Amazon gives "google" although its own id is
    // set, and UDP has none.
    const std::pair<Platforms, const char*> cases[] = {
        {Platforms::Google, "google"}, {Platforms::Amazon, "google"}, {Platforms::Apple, "apple"}, {Platforms::UDP, ""}};
    for (auto [platform, id] : cases) {
        TGSettings::SetPlatform(platform);
        EXPECT_EQ(TGSettings::GetAdmobAppID(), id);
    }
}

TEST(TGSettings, MediationKeysAreOverriddenByPlatformName) {
    Engine::TestEngine engine;
    // Entries are applied in order, so the later g2 replaces g. UDP has no key to override, and
    // the lower-case amazon matches no platform, so the shipped Amazon key stays.
    TGSettings::OverrideMediationKeys({MediationData("g", "Google"), MediationData("x", "UDP"), MediationData("a", "Apple"),
                                       MediationData("z", "amazon"), MediationData("g2", "Google")});
    const TGSettings& s = TGSettings::Instance();
    EXPECT_EQ(s.MEDKEY_Google, "g2");
    EXPECT_EQ(s.MEDKEY_Apple, "a");
    EXPECT_EQ(s.MEDKEY_Amazon, "0c2d3e4f5") << "names are exact";
}

TEST(TGSettings, ValidationOfSignatureBrandAndKeys) {
    Engine::TestEngine engine;
    TGSettings s;
    struct Case {
        std::optional<std::string> signature;
        bool valid;
        const char* message;
    };
    // Lengths from 35 to 55 pass, both ends included; 34 and 56 fail. A missing signature gets a
    // different message from one of the wrong length.
    const Case cases[] = {
        {std::nullopt, false, "Please provide your user signature !"},
        {"", false, "Please provide your user signature !"},
        {std::string(34, 'x'), false, "Please provide a valid user signature !"},
        {std::string(35, 'x'), true, ""},
        {std::string(55, 'x'), true, ""},
        {std::string(56, 'x'), false, "Please provide a valid user signature !"},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(s.ValidateSignature(c.signature, message), c.valid) << (c.signature ? c.signature->size() : 0);
        EXPECT_EQ(message, c.message);
    }
    // The application identifier is com.quennick.shadowheist.
    std::string message;
    EXPECT_TRUE(s.ValidateBrand(Brands::Quennick, message));
    EXPECT_FALSE(s.ValidateBrand(Brands::Vardell, message));
    EXPECT_EQ(message, "Please choose corret Brand for this project !");
    message.clear();
    // A value outside the named brands is refused without a message, so a caller must go by the
    // result and not by the text.
    EXPECT_FALSE(s.ValidateBrand(static_cast<Brands>(4), message));
    EXPECT_EQ(message, "");

    // The length of 40 is valid, so the brand alone causes the first refusal; further down the
    // brand is right and the length of 34 causes it.
    s.UserSignature = std::string(40, 'q');
    s.Brand = Brands::Osprain;
    EXPECT_FALSE(s.CanGetIDs());
    EXPECT_EQ(s.error, "Please choose corret Brand for this project !");
    s.Brand = Brands::Quennick;
    EXPECT_TRUE(s.CanGetIDs());
    s.UserSignature = std::string(34, 'q');
    EXPECT_FALSE(s.CanGetIDs());

    // One key for a single platform is enough. The signature is still invalid at this point, so
    // this check does not depend on CanGetIDs.
    EXPECT_FALSE(s.CanSyncMediationKey());
    s.MEDKEY_Apple = "k";
    EXPECT_TRUE(s.CanSyncMediationKey());
}

}  // namespace
