#pragma once
// The kit's configuration record: project identity on the product server, brand, category and
// store, the monetisation switches, store/rating/social links, game-flow numbers and the ad
// placements per screen.
//
// One record is loaded on first use of Instance() from the settings asset
// Resources/HalvaneInteractive/Portico/PTKSettings.json and lives until engine teardown. A missing
// or unreadable asset gives a fresh record (no placements, ads off). Nothing is ever written back:
// the project-data sync overrides switches and placements in memory only.
//
// Every operation but SetRateUsURLs and the validators is static and works on Instance().
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Portico/CampaignType.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Resources/Asset.h"
#include "shared/AdPlacements.h"
#include "shared/SharedEnums.h"

namespace HalvaneInteractive::Portico {

class PTKSettings : public Engine::Asset {
public:
    // Where the development tooling creates the asset.
    static constexpr const char* PTKSettingsAssetName = "PTKSettings";
    static constexpr const char* PTKSettingsPath = "Resources/HalvaneInteractive/Portico";
    static constexpr const char* PTKSettingsAssetExtension = ".asset";
    // The resource path the game loads the asset from.
    static constexpr const char* PTKSettingsResourcePath = "HalvaneInteractive/Portico/PTKSettings";
    // Initial text of every link field.
    static constexpr const char* NotFetched = "Not Fetched";

    std::string UserSignature;  // valid when 35 to 55 characters long
    int ProjectID = 0;          // -1: the project has no number yet, the sync makes no request
    std::string ProjectName;
    std::string CompanyName;
    std::string BundleIdentifier;
    std::string AppleID;  // numeric App Store identifier
    std::string ProjectVersion;
    Shared::Brands Brand = Shared::Brands::Quennick;
    Shared::ProjectCategory Category = Shared::ProjectCategory::Action;
    Shared::Platforms Platform = Shared::Platforms::Google;  // may be UDP
    std::string Icon;  // resource path of the game's icon image; empty when there is none
    bool EnableAdvertisements = false;
    bool EnableTestAds = false;
    bool EnableCrossPromo = false;
    Portico::CampaignType CampaignType = Portico::CampaignType::LocalCampaign;
    Portico::CampaignType ReceiveUniversalAds = Portico::CampaignType::UniversalCampaign;
    bool EnableLogs = false;
    std::string RateUs_Google = NotFetched;
    std::string RateUs_Amazon = NotFetched;
    std::string RateUs_Apple = NotFetched;
    std::string MoreGames_Google = NotFetched;
    std::string MoreGames_Amazon = NotFetched;
    std::string MoreGames_Apple = NotFetched;
    std::string SocialMedia_Facebook = NotFetched;
    std::string SocialMedia_Instagram = NotFetched;
    std::string SocialMedia_Youtube = NotFetched;
    std::string PromoText_1;
    std::string PromoText_2;
    std::string PromoText_3;
    std::vector<std::string> InterstitialAds;  // resource paths of this game's interstitial creatives
    std::vector<std::string> VideoAds;         // resource paths of this game's video creatives
    bool FadeTransition = true;
    float DefaultTimeScale = 1.0f;
    float PauseTimeScale = 0.01f;  // not 0, so routines waiting in scaled time still advance
    bool LockLevels = true;
    int PlayableLevels = 10;
    bool LockPlayers = true;
    int TotalPlayers = 3;
    std::vector<Shared::AdPlacements> AdPlacement;
    // A save file larger than this is not read (a real one is a few hundred bytes; reading a
    // huge one would stall the start-up and take its size in memory several times over).
    std::int64_t MaxSaveFileBytes = 4 * 1024 * 1024;

    // The loaded record (cached; loaded or created on first use, dropped at engine teardown).
    static PTKSettings& Instance();
    // Forgets the cached record, so the next Instance() loads the asset again.
    static void ResetInstance();
    // Reads a settings asset "<resources>/<resourcePath>.json" strictly: unknown or wrong-typed
    // fields are logged with the file and field and keep their defaults. Null when the file is
    // missing, not JSON or not an object.
    static std::shared_ptr<PTKSettings> LoadAsset(const std::string& resourcePath);

    // UserSignature.
    static const std::string& GetSignature();
    // ProjectID.
    static int GetProjectID();
    // Platform, UDP included.
    static Shared::Platforms GetPlatform();
    // Brand.
    static Shared::Brands GetBrand();
    // EnableAdvertisements.
    static bool IsAdvertisementsEnabled();
    // EnableCrossPromo.
    static bool IsCrossPromoEnabled();
    // FadeTransition.
    static bool EnableFadeTransition();
    // DefaultTimeScale: game-time scale while playing.
    static float GetDefaultTimeScale();
    // PauseTimeScale: game-time scale while paused or in the store.
    static float GetPauseTimeScale();
    // PlayableLevels.
    static int GetPlayableLevels();
    // LockLevels.
    static bool GetLockLevels();
    // LockPlayers.
    static bool GetLockPlayers();
    // TotalPlayers.
    static int GetTotalPlayers();
    // MaxSaveFileBytes, never below 0.
    static std::uint64_t GetMaxSaveFileBytes();
    // TotalPlayers := count.
    static void SetTotalPlayers(int count);
    // The rating link of Platform; "UPD RateUs" on UDP; nothing for a value outside the members.
    static std::optional<std::string> GetRateUsURL();
    // The more-games link of Platform; nothing on UDP or a value outside the members.
    static std::optional<std::string> GetMoreGamesURL();
    // SocialMedia_Facebook.
    static const std::string& GetFacebookURL();
    // SocialMedia_Instagram.
    static const std::string& GetInstagramURL();
    // SocialMedia_Youtube.
    static const std::string& GetYoutubeURL();
    // A copy of the first placement named `name`; nothing when the list has none.
    static std::optional<Shared::AdPlacements> GetPlacementByName(Shared::PlacementNames name);

    // Applies the server's project switches, in this order.
    static void OverrideProjectSettings(bool enableTestAds, bool enableAdvertismenets, bool enableCrosspromo,
                                        bool enableLogs, Portico::CampaignType campaignType,
                                        Portico::CampaignType campaignOverride);
    // Replaces the placement list with `list`.
    static void OverridePlacements(std::vector<Shared::AdPlacements> list);
    // Copies project id, signature, log and test-ads switches, brand, platform (UDP as Google) and
    // category into SharedUtils; this record is not changed.
    static void OverrideSharedData();

    // Rebuilds the three rating links: Google Play and Amazon Appstore pages of the running
    // application's identifier, the App Store page of AppleID.
    void SetRateUsURLs();

    // Development tooling. Each returns true when valid; when invalid, false and `message` says why.
    // `signature` present, not empty and 35 to 55 characters long.
    bool ValidateSignature(std::optional<std::string_view> signature, std::string& message) const;
    // IsBundleIDValid().
    bool ValidateBundleIdentifier(std::string& message) const;
    // The running application's identifier is not empty and contains the lower-cased Brand name.
    bool IsBundleIDValid() const;
    // `appleId` not empty; `message` is cleared when valid.
    bool ValidateAppleID(std::string_view appleId, std::string& message) const;
    // Icon present and ValidateIcon(Icon).
    bool VerifyIcon(std::string& message) const;
    // True when there is no icon or its file name does not contain "Blank".
    bool ValidateIcon(std::string_view icon) const;
    // The promo statement is not empty.
    bool VerifyStatements(std::string_view statement, std::string& message) const;
    // InterstitialAds not empty and ValidateInterstitial(ads).
    bool VerifyInterstitialAds(const std::vector<std::string>& ads, std::string& message) const;
    // No present entry has a file name containing "Blank" (empty entries are skipped).
    bool ValidateInterstitial(const std::vector<std::string>& ads) const;
    // VideoAds not empty and ValidateVideo(videos).
    bool VerifyVideoAds(const std::vector<std::string>& videos, std::string& message) const;
    // No entry is absent (empty); names are not examined.
    bool ValidateVideo(const std::vector<std::string>& videos) const;

    static void DescribeFields(Engine::FieldList<PTKSettings>& f);

private:
    static inline std::shared_ptr<PTKSettings> instance;
};

}  // namespace HalvaneInteractive::Portico
