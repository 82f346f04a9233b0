/*
 * Keeps the one settings record that the mediation layer reads and lets the product server's
 * values replace parts of it. Instance loads the asset on first use and caches it, and the static
 * getters and setters all go through it. Server data arrives in two stages:
 * SetMediationDataFromServer files the rows into raw per-store records, then SetMediationIDs and
 * SetBannerValues derive from those the values that the getters return. The validation members
 * check the signature and the brand against the running application without contacting the server.
 */
#include "Tollgate/TGSettings.h"

#include "Tollgate/TollgateStartup.h"
#include "engine/Content/RecordAsset.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Platform/Application.h"
#include "engine/Resources/Resources.h"

namespace HalvaneInteractive::Tollgate {

namespace {

void ResetOnTeardown() { TGSettings::ResetInstance(); }

// For "  ab \n" the first non-blank is at 2 and the last at 3, so 3 - 2 + 1 = 2 characters are
// kept: "ab".
std::string Trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    // Empty or all-blank text ends here; substr with npos as its start would throw.
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

// Both bounds are inclusive: 35 and 55 pass, 34 and 56 fail. ValidateSignature and CanGetIDs share
// this test so that they cannot disagree.
bool ValidSignatureLength(std::string_view signature) { return signature.size() >= 35 && signature.size() <= 55; }

}  // namespace

// Ties the record's lifetime to the engine's: values changed in memory by the server or the
// setters do not carry over into a later engine run in the same process.
const Engine::Subsystem TGSettingsSubsystem{"TGSettings", nullptr, &ResetOnTeardown};

// The strings are the keys looked up in the asset, so renaming one here must go together with the
// asset's own key.
void TGSettings::DescribeFields(Engine::FieldList<TGSettings>& f) {
    f.Field("EnablePlugin", &TGSettings::EnablePlugin)
        .Field("UserSignature", &TGSettings::UserSignature)
        .Field("BundleIdentifier", &TGSettings::BundleIdentifier)
        .Field("Brand", &TGSettings::Brand)
        .Field("Platform", &TGSettings::Platform)
        .Field("MEDKEY_Google", &TGSettings::MEDKEY_Google)
        .Field("MEDKEY_Amazon", &TGSettings::MEDKEY_Amazon)
        .Field("MEDKEY_Apple", &TGSettings::MEDKEY_Apple)
        .Field("AdmobIDs_Google", &TGSettings::AdmobIDs_Google)
        .Field("AdmobIDs_Amazon", &TGSettings::AdmobIDs_Amazon)
        .Field("AdmobIDs_Apple", &TGSettings::AdmobIDs_Apple)
        .Field("Facebook_AppID", &TGSettings::Facebook_AppID)
        .Field("GameAnalyticsIDs_Google", &TGSettings::GameAnalyticsIDs_Google)
        .Field("GameAnalyticsIDs_Amazon", &TGSettings::GameAnalyticsIDs_Amazon)
        .Field("GameAnalyticsIDs_Apple", &TGSettings::GameAnalyticsIDs_Apple)
        .Field("Google_IDs", &TGSettings::Google_IDs)
        .Field("Amazon_IDs", &TGSettings::Amazon_IDs)
        .Field("Apple_IDs", &TGSettings::Apple_IDs)
        .Field("banner_Google", &TGSettings::banner_Google)
        .Field("banner_Apple", &TGSettings::banner_Apple)
        .Field("banner_Amazon", &TGSettings::banner_Amazon)
        .Field("error", &TGSettings::error)
        .Field("BannerSize", &TGSettings::BannerSize)
        .Field("BannerPosition", &TGSettings::BannerPosition)
        .Field("Logs", &TGSettings::Logs)
        .Field("Validation", &TGSettings::Validation)
        .Field("AttributionApiKey", &TGSettings::AttributionApiKey);
}

TGSettings& TGSettings::Instance() {
    if (!instance) {
        // ResetInstance drops the record but not the loader, so a later first use can find it
        // already registered.
        if (!Engine::Resources::HasLoader(typeid(TGSettings)))
            Engine::Resources::RegisterLoader<TGSettings>(&TGSettings::LoadAsset);
        instance = Engine::Resources::Load<TGSettings>(TGSettingsResourcePath);
        if (!instance) {
            Engine::Log::Warning("TGSettings: no usable settings asset at '", TGSettingsResourcePath,
                                 "'; running with the default settings");
            // The default record is cached like a loaded one: callers always get a valid
            // reference, and the warning is not repeated until the next reset.
            instance = std::make_shared<TGSettings>();
        }
    }
    return *instance;
}

// References obtained earlier from Instance() or from the string getters may dangle after this, so
// fetch them again rather than keep them.
void TGSettings::ResetInstance() { instance.reset(); }

std::shared_ptr<TGSettings> TGSettings::LoadAsset(const std::string& resourcePath) {
    return Engine::LoadRecordAsset<TGSettings>(resourcePath);
}

Shared::Brands TGSettings::GetBrand() { return Instance().Brand; }
// The string getters return references into the live record, so a held reference shows the new
// text once the server's values are applied.
const std::string& TGSettings::GetSignature() { return Instance().UserSignature; }
Shared::Platforms TGSettings::GetPlatform() { return Instance().Platform; }
bool TGSettings::GetLogs() { return Instance().Logs; }
bool TGSettings::GetValidation() { return Instance().Validation; }
const std::string& TGSettings::GetAttributionApiKey() { return Instance().AttributionApiKey; }
const std::string& TGSettings::GetMediationKey_Google() { return Instance().MEDKEY_Google; }
const std::string& TGSettings::GetMediationKey_Apple() { return Instance().MEDKEY_Apple; }
const std::string& TGSettings::GetFacebookKey() { return Instance().Facebook_AppID; }
int TGSettings::GetBannerPosition() { return Instance().BannerPosition; }
void TGSettings::SetBrand(Shared::Brands brand) { Instance().Brand = brand; }
// Does not touch BannerSize or BannerPosition; they follow the new platform only when
// SetBannerValues runs again.
void TGSettings::SetPlatform(Shared::Platforms platform) { Instance().Platform = platform; }

std::string TGSettings::GetAdmobAppID() {
    const TGSettings& s = Instance();
    switch (s.Platform) {
        // Amazon builds run the Google build's AdMob application.
        case Shared::Platforms::Google:
        case Shared::Platforms::Amazon: return s.AdmobIDs_Google.AppID;
        case Shared::Platforms::Apple: return s.AdmobIDs_Apple.AppID;
        case Shared::Platforms::UDP: return "";
    }
    return "";
}

// The switch acts as a filter: SetBannerValues casts the server's number unchecked, so the field
// can hold, say, 7, which matches no case and falls through to SMART.
BannerSizes TGSettings::GetBannerSize() {
    switch (Instance().BannerSize) {
        case BannerSizes::LARGE: return BannerSizes::LARGE;
        case BannerSizes::RECTANGLE: return BannerSizes::RECTANGLE;
        case BannerSizes::BANNER: return BannerSizes::BANNER;
        case BannerSizes::SMART: return BannerSizes::SMART;
    }
    return BannerSizes::SMART;
}

// Platform names are matched exactly, the last record for a platform wins, and a platform without
// a record keeps its key. Keys are stored as given, without trimming, and a later SetMediationIDs
// replaces them.
void TGSettings::OverrideMediationKeys(const std::vector<Shared::MediationData>& data) {
    TGSettings& s = Instance();
    for (const Shared::MediationData& d : data) {
        if (d.Platform == "Google")
            s.MEDKEY_Google = d.MediationKey;
        else if (d.Platform == "Amazon")
            s.MEDKEY_Amazon = d.MediationKey;
        else if (d.Platform == "Apple")
            s.MEDKEY_Apple = d.MediationKey;
    }
}

void TGSettings::SetMediationDataFromServer(const std::vector<BannerData>& bannerData,
                                            const std::vector<AdIdData>& adIdData) {
    TGSettings& s = Instance();
    // Clearing first keeps values of an earlier fetch from mixing with this one; a store without a
    // row ends with size 0 and position 0.
    s.banner_Google = s.banner_Apple = s.banner_Amazon = BannerData{};
    for (const BannerData& row : bannerData) {
        if (row.Platform == "Google")
            s.banner_Google = row;
        else if (row.Platform == "Apple")
            s.banner_Apple = row;
        else if (row.Platform == "Amazon")
            s.banner_Amazon = row;
    }
    s.Google_IDs = s.Amazon_IDs = s.Apple_IDs = AdIds("", "", "", "", "");
    for (const AdIdData& row : adIdData) {
        // Chooses the store's raw record. UDP rows land in Amazon_IDs, so when both stores send
        // the same network, the later row wins.
        AdIds* ids = row.Platform == "Google"                          ? &s.Google_IDs
                     : row.Platform == "Apple"                         ? &s.Apple_IDs
                     : row.Platform == "Amazon" || row.Platform == "UDP" ? &s.Amazon_IDs
                                                                       : nullptr;
        if (!ids) continue;
        // Chooses the field within that record: a row "Apple", "GAGameKey" writes
        // Apple_IDs.GAGameKey. An unknown network name gives null and the row is skipped.
        std::string* slot = row.Network == "ISKey"         ? &ids->ISKey
                            : row.Network == "AdmobAppId"  ? &ids->AdmobAppId
                            : row.Network == "FBAppId"     ? &ids->FBAppId
                            : row.Network == "GAGameKey"   ? &ids->GAGameKey
                            : row.Network == "GASecretKey" ? &ids->GASecretKey
                                                           : nullptr;
        if (slot) *slot = row.AdKey;
    }
    // Both derive from the records filled above, so they must come after the loops.
    SetMediationIDs();
    SetBannerValues();
}

// Fills the keys of all stores whatever the current Platform is. Empty raw IDs overwrite too: a
// key that came from the asset is lost if its raw ID is empty.
void TGSettings::SetMediationIDs() {
    TGSettings& s = Instance();
    s.MEDKEY_Google = Trimmed(s.Google_IDs.ISKey);
    s.MEDKEY_Amazon = Trimmed(s.Amazon_IDs.ISKey);
    s.MEDKEY_Apple = Trimmed(s.Apple_IDs.ISKey);
    s.AdmobIDs_Google = AdMobIDs(Trimmed(s.Google_IDs.AdmobAppId));
    s.AdmobIDs_Amazon = AdMobIDs(Trimmed(s.Amazon_IDs.AdmobAppId));
    s.AdmobIDs_Apple = AdMobIDs(Trimmed(s.Apple_IDs.AdmobAppId));
    // The Google build's Facebook application serves every store.
    s.Facebook_AppID = Trimmed(s.Google_IDs.FBAppId);
    s.GameAnalyticsIDs_Google = GameAnalyticsIDs(Trimmed(s.Google_IDs.GAGameKey), Trimmed(s.Google_IDs.GASecretKey));
    s.GameAnalyticsIDs_Amazon = GameAnalyticsIDs(Trimmed(s.Amazon_IDs.GAGameKey), Trimmed(s.Amazon_IDs.GASecretKey));
    s.GameAnalyticsIDs_Apple = GameAnalyticsIDs(Trimmed(s.Apple_IDs.GAGameKey), Trimmed(s.Apple_IDs.GASecretKey));
}

void TGSettings::SetBannerValues() {
    TGSettings& s = Instance();
    const BannerData* banner = s.Platform == Shared::Platforms::Google   ? &s.banner_Google
                               : s.Platform == Shared::Platforms::Apple  ? &s.banner_Apple
                               : s.Platform == Shared::Platforms::Amazon ? &s.banner_Amazon
                                                                         : nullptr;
    if (!banner) return;
    // The enum has a fixed underlying type, so casting a number that names no size is well
    // defined; GetBannerSize sorts such values out.
    s.BannerSize = static_cast<BannerSizes>(banner->BannerSize);
    s.BannerPosition = banner->BannerPosition;
}

bool TGSettings::ValidateSignature(std::optional<std::string_view> signature, std::string& errorMessage) const {
    // An absent and an empty signature count as the same mistake. On success errorMessage is left
    // as it was, so judge by the return value and not by the text.
    if (!signature || signature->empty()) {
        errorMessage = "Please provide your user signature !";
        return false;
    }
    if (!ValidSignatureLength(*signature)) {
        errorMessage = "Please provide a valid user signature !";
        return false;
    }
    return true;
}

bool TGSettings::ValidateBrand(Shared::Brands brand, std::string& errorMessage) const {
    const std::string_view name = Engine::EnumName(brand);
    // A value without a name stops here; an empty name would otherwise be found in every
    // identifier and pass.
    if (name.empty()) return false;
    std::string lower(name);
    // Lowers ASCII letters only, independent of the locale. The identifier itself is not lowered:
    // Vardell becomes "vardell", which matches "com.example.vardell.game" but not
    // "com.example.Vardell.game".
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string& identifier = Engine::Application::Identifier();
    if (!identifier.empty() && identifier.find(lower) != std::string::npos) return true;
    errorMessage = "Please choose corret Brand for this project !";
    return false;
}

bool TGSettings::CanGetIDs() {
    // A bad signature returns before the brand is checked and leaves `error` unchanged.
    if (UserSignature.empty() || !ValidSignatureLength(UserSignature)) return false;
    return ValidateBrand(Brand, error);
}

bool TGSettings::CanSyncMediationKey() const {
    return !MEDKEY_Google.empty() || !MEDKEY_Amazon.empty() || !MEDKEY_Apple.empty();
}

}  // namespace HalvaneInteractive::Tollgate
