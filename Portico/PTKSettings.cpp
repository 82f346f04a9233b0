/*
 * Keeps one settings object, loaded from the authored asset on first use or built from defaults
 * when that fails, and answers the kit's questions from it. The static getters go through
 * Instance(), so whichever is called first triggers the load. The static Override functions for
 * project settings and placements write into that same object, and later getter calls see the new
 * values. The Validate and Verify members are checks on the settings or on values passed in; those
 * that take a message fill it with a text for the user when they fail.
 */
#include "Portico/PTKSettings.h"

#include <algorithm>

#include "Portico/PorticoStartup.h"
#include "engine/Content/RecordAsset.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Platform/Application.h"
#include "engine/Resources/Resources.h"
#include "shared/SharedUtils.h"
#include "shared/StoreLinks.h"

namespace HalvaneInteractive::Portico {

namespace {

void ResetOnTeardown() { PTKSettings::ResetInstance(); }

// The last path component: what the tooling calls an asset's name.
std::string_view FileNameOf(std::string_view path) {
    // Only '/' separates components: "Icons/game.png" gives "game.png", a path without a slash
    // comes back whole, and one ending in a slash gives an empty view. The result points into the
    // caller's text and must not outlive it.
    size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Case-sensitive, and limited to the file name: "Icon/Blank_1.png" matches, while "Blank/icon.png"
// and "icon_blank.png" do not.
bool NameHasBlank(std::string_view path) { return FileNameOf(path).find("Blank") != std::string_view::npos; }

}  // namespace

// There is no start step because Instance() loads on demand; the teardown step makes the next
// engine run load the settings afresh.
const Engine::Subsystem PTKSettingsSubsystem{"PTKSettings", nullptr, &ResetOnTeardown};

// Loads at most once between two resets. The reference is to the shared, writable object, so a
// change made through it reaches every getter. Do not keep it past ResetInstance(), which may free
// the object.
PTKSettings& PTKSettings::Instance() {
    if (!instance) {
        // Registered here rather than at engine start so tools that never start the engine
        // still see the authored asset.
        if (!Engine::Resources::HasLoader(typeid(PTKSettings)))
            Engine::Resources::RegisterLoader<PTKSettings>(&PTKSettings::LoadAsset);
        instance = Engine::Resources::Load<PTKSettings>(PTKSettingsResourcePath);
        if (!instance) {
            Engine::Log::Warning("PTKSettings: no usable settings asset at '", PTKSettingsResourcePath,
                                 "'; running with the default settings");
            // The defaults are stored just like a loaded asset, so the warning is logged once and
            // the asset is not tried again until ResetInstance().
            instance = std::make_shared<PTKSettings>();
        }
    }
    return *instance;
}

void PTKSettings::ResetInstance() { instance.reset(); }

// Runs inside the Load call of Instance(), while instance is still null, so it must not use
// Instance() or a getter: that would start a second load from within the first.
std::shared_ptr<PTKSettings> PTKSettings::LoadAsset(const std::string& resourcePath) {
    return Engine::LoadRecordAsset<PTKSettings>(resourcePath);
}

// The getters that return a string reference point into the live settings object; copy the text if
// it has to outlast a reset.
const std::string& PTKSettings::GetSignature() { return Instance().UserSignature; }
int PTKSettings::GetProjectID() { return Instance().ProjectID; }
Shared::Platforms PTKSettings::GetPlatform() { return Instance().Platform; }
Shared::Brands PTKSettings::GetBrand() { return Instance().Brand; }
bool PTKSettings::IsAdvertisementsEnabled() { return Instance().EnableAdvertisements; }
bool PTKSettings::IsCrossPromoEnabled() { return Instance().EnableCrossPromo; }
bool PTKSettings::EnableFadeTransition() { return Instance().FadeTransition; }
float PTKSettings::GetDefaultTimeScale() { return Instance().DefaultTimeScale; }
float PTKSettings::GetPauseTimeScale() { return Instance().PauseTimeScale; }
int PTKSettings::GetPlayableLevels() { return Instance().PlayableLevels; }
bool PTKSettings::GetLockLevels() { return Instance().LockLevels; }
bool PTKSettings::GetLockPlayers() { return Instance().LockPlayers; }
int PTKSettings::GetTotalPlayers() { return Instance().TotalPlayers; }
// Changes the object in memory only; nothing here writes the asset back.
void PTKSettings::SetTotalPlayers(int count) { Instance().TotalPlayers = count; }
std::uint64_t PTKSettings::GetMaxSaveFileBytes() {
    // Clamps before the cast to unsigned: a setting of -1 gives 0, whereas casting it directly
    // would give 18446744073709551615, in effect no limit.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(Instance().MaxSaveFileBytes, 0));
}
const std::string& PTKSettings::GetFacebookURL() { return Instance().SocialMedia_Facebook; }
const std::string& PTKSettings::GetInstagramURL() { return Instance().SocialMedia_Instagram; }
const std::string& PTKSettings::GetYoutubeURL() { return Instance().SocialMedia_Youtube; }

// Returns a copy. A link left unfilled in the settings comes back as an empty string, not as
// nullopt, so a caller has to allow for both.
std::optional<std::string> PTKSettings::GetRateUsURL() {
    const PTKSettings& s = Instance();
    switch (s.Platform) {
        case Shared::Platforms::Google: return s.RateUs_Google;
        case Shared::Platforms::Apple: return s.RateUs_Apple;
        case Shared::Platforms::Amazon: return s.RateUs_Amazon;
        case Shared::Platforms::UDP: return std::string("UPD RateUs");
    }
    // Reached only when Platform holds a value that none of the cases names.
    return std::nullopt;
}

std::optional<std::string> PTKSettings::GetMoreGamesURL() {
    const PTKSettings& s = Instance();
    switch (s.Platform) {
        case Shared::Platforms::Google: return s.MoreGames_Google;
        case Shared::Platforms::Apple: return s.MoreGames_Apple;
        case Shared::Platforms::Amazon: return s.MoreGames_Amazon;
        // No link is available for UDP, so it leaves the switch and shares the nullopt below.
        case Shared::Platforms::UDP: break;
    }
    return std::nullopt;
}

// The first entry with the name wins, so a later duplicate is never returned. Only the name is
// compared; the caller has to look at the entry's other members itself.
std::optional<Shared::AdPlacements> PTKSettings::GetPlacementByName(Shared::PlacementNames name) {
    for (const Shared::AdPlacements& placement : Instance().AdPlacement)
        if (placement.PlacementName == name) return placement;
    return std::nullopt;
}

// Replaces these six values and leaves the other settings as they were. The copies in SharedUtils
// do not follow until OverrideSharedData() runs.
void PTKSettings::OverrideProjectSettings(bool enableTestAds, bool enableAdvertismenets, bool enableCrosspromo,
                                          bool enableLogs, Portico::CampaignType campaignType,
                                          Portico::CampaignType campaignOverride) {
    PTKSettings& s = Instance();
    s.EnableTestAds = enableTestAds;
    s.EnableAdvertisements = enableAdvertismenets;
    s.EnableCrossPromo = enableCrosspromo;
    s.EnableLogs = enableLogs;
    s.CampaignType = campaignType;
    s.ReceiveUniversalAds = campaignOverride;
}

// Replaces the whole list instead of merging: after passing one placement, a lookup of any other
// name gives nullopt, and an empty list removes them all.
void PTKSettings::OverridePlacements(std::vector<Shared::AdPlacements> list) {
    Instance().AdPlacement = std::move(list);
}

// Copies the values, so it has to run again after a change: if EnableLogs is switched on later,
// SharedUtils::EnableLogs keeps its old value until then. The UDP mapping affects only the shared
// copy; Platform in the settings stays UDP, and the store link getters still take their UDP case.
void PTKSettings::OverrideSharedData() {
    const PTKSettings& s = Instance();
    Shared::SharedUtils::ProjectID = s.ProjectID;
    Shared::SharedUtils::Signature = s.UserSignature;
    Shared::SharedUtils::EnableLogs = s.EnableLogs;
    Shared::SharedUtils::TestAds = s.EnableTestAds;
    Shared::SharedUtils::Brand = s.Brand;
    // UDP builds talk to the product server as Google builds.
    Shared::SharedUtils::Platform =
        s.Platform == Shared::Platforms::UDP ? Shared::Platforms::Google : s.Platform;
    Shared::SharedUtils::Category = s.Category;
}

// Overwrites the three authored rating links, which GetRateUsURL() then hands out.
void PTKSettings::SetRateUsURLs() {
    const std::string& identifier = Engine::Application::Identifier();
    RateUs_Google = Shared::StoreLinks::GooglePlayDetails(identifier);
    RateUs_Amazon = Shared::StoreLinks::AmazonAppstoreDetails(identifier);
    // Built from AppleID instead of the application identifier, so AppleID must be filled in
    // before this call, and a later change to it needs another call.
    RateUs_Apple = Shared::StoreLinks::AppStoreWeb(AppleID);
}

// An absent signature and an empty one are treated alike. On success message is left untouched, so
// read it only after a false result.
bool PTKSettings::ValidateSignature(std::optional<std::string_view> signature, std::string& message) const {
    if (!signature || signature->empty()) {
        message = "Please provide your user signature !";
        return false;
    }
    // Both limits are inclusive: 35 and 55 bytes pass, 34 and 56 fail. Only the length is tested,
    // not the characters.
    if (signature->size() < 35 || signature->size() > 55) {
        message = "Please provide a valid user signature !";
        return false;
    }
    return true;
}

bool PTKSettings::ValidateBundleIdentifier(std::string& message) const {
    if (IsBundleIDValid()) return true;
    message = "Please enter a valid Bundle Identifier for this brand in the Player Settings !";
    return false;
}

// Tests the identifier of the running application, not the BundleIdentifier setting. The brand's
// name in lower case may stand anywhere in it: for a brand named "Foo", "com.foo.game" passes and
// "com.Foo.game" fails, since the identifier itself is not lowered.
bool PTKSettings::IsBundleIDValid() const {
    const std::string& identifier = Engine::Application::Identifier();
    std::string_view brand = Engine::EnumName(Brand);
    // An empty brand has to be ruled out here, because find() with an empty text returns 0 and
    // every identifier would pass.
    if (identifier.empty() || brand.empty()) return false;
    std::string lower(brand);
    // Lowers ASCII letters only, which keeps the result independent of the locale.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return identifier.find(lower) != std::string::npos;
}

bool PTKSettings::ValidateAppleID(std::string_view appleId, std::string& message) const {
    if (!appleId.empty()) {
        // Clears an earlier failure text; the other checks leave message as it was when they
        // succeed.
        message.clear();
        return true;
    }
    message = "Please enter the Apple ID as the iOS App Store ID in the Native Services application settings !";
    return false;
}

bool PTKSettings::VerifyIcon(std::string& message) const {
    // A missing icon and a leftover placeholder get different texts, so emptiness must be tested
    // first: ValidateIcon() accepts an empty path.
    if (Icon.empty()) {
        message = "Please copy this game's Icon in Assets/_Meta/Icon";
        return false;
    }
    if (!ValidateIcon(Icon)) {
        message = "Please delete Blank file and copy this game's Icon in Assets/_Meta/Icon";
        return false;
    }
    return true;
}

// True for an empty path as well, so true alone does not mean that an icon is set.
bool PTKSettings::ValidateIcon(std::string_view icon) const { return icon.empty() || !NameHasBlank(icon); }

bool PTKSettings::VerifyStatements(std::string_view statement, std::string& message) const {
    if (!statement.empty()) return true;
    message = "Promo text statement cannot be empty !";
    return false;
}

bool PTKSettings::VerifyInterstitialAds(const std::vector<std::string>& ads, std::string& message) const {
    if (InterstitialAds.empty()) {
        message = "Please copy this game's Interstitial Ads in Assets/_Meta/Interstitial";
        return false;
    }
    if (!ValidateInterstitial(ads)) {
        message = "Please delete Blank files and copy this game's Interstitial Ads in Assets/_Meta/Interstitial";
        return false;
    }
    return true;
}

bool PTKSettings::ValidateInterstitial(const std::vector<std::string>& ads) const {
    // Empty entries are skipped and an empty list passes; the first file name containing "Blank"
    // ends the scan with false.
    for (const std::string& ad : ads)
        if (!ad.empty() && NameHasBlank(ad)) return false;
    return true;
}

bool PTKSettings::VerifyVideoAds(const std::vector<std::string>& videos, std::string& message) const {
    if (VideoAds.empty()) {
        message = "Please copy this game's Video in Assets/_Meta/Video";
        return false;
    }
    if (!ValidateVideo(videos)) {
        message = "Please delete Blank files and copy this game's Video in Assets/_Meta/Video";
        return false;
    }
    return true;
}

bool PTKSettings::ValidateVideo(const std::vector<std::string>& videos) const {
    // One empty entry fails the whole list, while a list with no entries passes because the loop
    // never runs.
    for (const std::string& video : videos)
        if (video.empty()) return false;
    return true;
}

// The strings are the keys in the authored data and the pointers are the members they belong to. A
// new setting needs an entry here besides its member, and a renamed member should keep its old key
// so that existing assets still match.
void PTKSettings::DescribeFields(Engine::FieldList<PTKSettings>& f) {
    f.Field("UserSignature", &PTKSettings::UserSignature)
        .Field("ProjectID", &PTKSettings::ProjectID)
        .Field("ProjectName", &PTKSettings::ProjectName)
        .Field("CompanyName", &PTKSettings::CompanyName)
        .Field("BundleIdentifier", &PTKSettings::BundleIdentifier)
        .Field("AppleID", &PTKSettings::AppleID)
        .Field("ProjectVersion", &PTKSettings::ProjectVersion)
        .Field("Brand", &PTKSettings::Brand)
        .Field("Category", &PTKSettings::Category)
        .Field("Platform", &PTKSettings::Platform)
        .Field("Icon", &PTKSettings::Icon)
        .Field("EnableAdvertisements", &PTKSettings::EnableAdvertisements)
        .Field("EnableTestAds", &PTKSettings::EnableTestAds)
        .Field("EnableCrossPromo", &PTKSettings::EnableCrossPromo)
        .Field("CampaignType", &PTKSettings::CampaignType)
        .Field("ReceiveUniversalAds", &PTKSettings::ReceiveUniversalAds)
        .Field("EnableLogs", &PTKSettings::EnableLogs)
        .Field("RateUs_Google", &PTKSettings::RateUs_Google)
        .Field("RateUs_Amazon", &PTKSettings::RateUs_Amazon)
        .Field("RateUs_Apple", &PTKSettings::RateUs_Apple)
        .Field("MoreGames_Google", &PTKSettings::MoreGames_Google)
        .Field("MoreGames_Amazon", &PTKSettings::MoreGames_Amazon)
        .Field("MoreGames_Apple", &PTKSettings::MoreGames_Apple)
        .Field("SocialMedia_Facebook", &PTKSettings::SocialMedia_Facebook)
        .Field("SocialMedia_Instagram", &PTKSettings::SocialMedia_Instagram)
        .Field("SocialMedia_Youtube", &PTKSettings::SocialMedia_Youtube)
        .Field("PromoText_1", &PTKSettings::PromoText_1)
        .Field("PromoText_2", &PTKSettings::PromoText_2)
        .Field("PromoText_3", &PTKSettings::PromoText_3)
        .Field("InterstitialAds", &PTKSettings::InterstitialAds)
        .Field("VideoAds", &PTKSettings::VideoAds)
        .Field("FadeTransition", &PTKSettings::FadeTransition)
        .Field("DefaultTimeScale", &PTKSettings::DefaultTimeScale)
        .Field("PauseTimeScale", &PTKSettings::PauseTimeScale)
        .Field("LockLevels", &PTKSettings::LockLevels)
        .Field("PlayableLevels", &PTKSettings::PlayableLevels)
        .Field("LockPlayers", &PTKSettings::LockPlayers)
        .Field("TotalPlayers", &PTKSettings::TotalPlayers)
        .Field("AdPlacement", &PTKSettings::AdPlacement)
        .Field("MaxSaveFileBytes", &PTKSettings::MaxSaveFileBytes);
}

}  // namespace HalvaneInteractive::Portico
