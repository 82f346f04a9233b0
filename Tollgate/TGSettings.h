#pragma once
// The mediation layer's settings record: the project's identity towards the product server
// (signature, brand, store platform), the mediation app keys and network IDs per store, the
// banner size and position, and two diagnostics switches.
//
// One record is loaded on first use of Instance() from the settings asset
// Resources/HalvaneInteractive/Tollgate/TGSettings.json (a fresh record when it is missing) and
// lives until engine teardown. The product server's values replace keys, IDs and banner values
// in memory only (SetMediationDataFromServer); nothing is written back, so every start begins
// again from the asset.
//
// Every operation but the validation members is static and works on Instance().
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Content/JsonCodec.h"
#include "engine/Resources/Asset.h"
#include "shared/MediationData.h"
#include "shared/SharedEnums.h"

namespace HalvaneInteractive::Tollgate {

// Banner sizes of the ad network; there is no 0.
enum class BannerSizes : std::int32_t { LARGE = 1, RECTANGLE = 2, BANNER = 3, SMART = 4 };

// One key of one network for one store, as the product server sends it.
struct AdIdData {
    std::string Platform;  // "Google", "Apple", "Amazon" or "UDP"
    std::string Network;   // "ISKey", "AdmobAppId", "FBAppId", "GAGameKey" or "GASecretKey"
    std::string AdKey;

    static void DescribeFields(Engine::FieldList<AdIdData>& f) {
        f.Field("Platform", &AdIdData::Platform).Field("Network", &AdIdData::Network).Field("AdKey", &AdIdData::AdKey);
    }
};

// One store's banner values, as the product server sends them. An empty record (no platform,
// size 0, position 0) stands for "none received".
struct BannerData {
    std::string Platform;
    int BannerSize = 0;      // a BannerSizes value
    int BannerPosition = 0;  // 1 top, 2 bottom

    static void DescribeFields(Engine::FieldList<BannerData>& f) {
        f.Field("Platform", &BannerData::Platform)
            .Field("BannerSize", &BannerData::BannerSize)
            .Field("BannerPosition", &BannerData::BannerPosition);
    }
};

// The raw IDs of one store as last received from the server.
struct AdIds {
    std::string ISKey, AdmobAppId, FBAppId, GAGameKey, GASecretKey;

    AdIds() = default;
    AdIds(std::string isKey, std::string admobAppId, std::string fbAppId, std::string gaGameKey, std::string gaSecretKey)
        : ISKey(std::move(isKey)),
          AdmobAppId(std::move(admobAppId)),
          FBAppId(std::move(fbAppId)),
          GAGameKey(std::move(gaGameKey)),
          GASecretKey(std::move(gaSecretKey)) {}

    static void DescribeFields(Engine::FieldList<AdIds>& f) {
        f.Field("ISKey", &AdIds::ISKey)
            .Field("AdmobAppId", &AdIds::AdmobAppId)
            .Field("FBAppId", &AdIds::FBAppId)
            .Field("GAGameKey", &AdIds::GAGameKey)
            .Field("GASecretKey", &AdIds::GASecretKey);
    }
};

class TGSettings : public Engine::Asset {
public:
    // Where the development tooling creates the asset.
    static constexpr const char* TGSettingsAssetName = "TGSettings";
    static constexpr const char* TGSettingsPath = "Resources/HalvaneInteractive/Tollgate";
    static constexpr const char* TGSettingsAssetExtension = ".asset";
    // The resource path the game loads the asset from.
    static constexpr const char* TGSettingsResourcePath = "HalvaneInteractive/Tollgate/TGSettings";
    // Banner positions of the ad network.
    static constexpr int BannerTop = 1;
    static constexpr int BannerBottom = 2;

    // An AdMob application ID.
    struct AdMobIDs {
        std::string AppID;
        AdMobIDs() = default;
        explicit AdMobIDs(std::string appId) : AppID(std::move(appId)) {}
        static void DescribeFields(Engine::FieldList<AdMobIDs>& f) { f.Field("AppID", &AdMobIDs::AppID); }
    };
    // The game-analytics keys of one store.
    struct GameAnalyticsIDs {
        std::string GameKey;
        std::string SecretKey;
        GameAnalyticsIDs() = default;
        GameAnalyticsIDs(std::string gameKey, std::string secretKey)
            : GameKey(std::move(gameKey)), SecretKey(std::move(secretKey)) {}
        static void DescribeFields(Engine::FieldList<GameAnalyticsIDs>& f) {
            f.Field("GameKey", &GameAnalyticsIDs::GameKey).Field("SecretKey", &GameAnalyticsIDs::SecretKey);
        }
    };

    bool EnablePlugin = false;  // the settings editor's master switch; not read at run time
    std::string UserSignature;  // valid when 35 to 55 characters long
    std::string BundleIdentifier;  // not read at run time
    Shared::Brands Brand = Shared::Brands::Quennick;
    Shared::Platforms Platform = Shared::Platforms::Google;
    std::string MEDKEY_Google, MEDKEY_Amazon, MEDKEY_Apple;
    AdMobIDs AdmobIDs_Google, AdmobIDs_Amazon, AdmobIDs_Apple;
    std::string Facebook_AppID;
    GameAnalyticsIDs GameAnalyticsIDs_Google, GameAnalyticsIDs_Amazon, GameAnalyticsIDs_Apple;
    AdIds Google_IDs, Amazon_IDs, Apple_IDs;
    BannerData banner_Google, banner_Apple, banner_Amazon;
    std::string error;  // the last validation message
    BannerSizes BannerSize = BannerSizes::SMART;
    int BannerPosition = BannerBottom;
    bool Logs = false;
    bool Validation = false;  // run the SDK's integration check at start
    // The install-attribution SDK's API key: 32 upper-case letters and digits. A credential: it
    // is never written to the log or the trace.
    std::string AttributionApiKey;

    // The loaded record (cached; loaded or created on first use, dropped at engine teardown).
    static TGSettings& Instance();
    // Forgets the cached record, so the next Instance() loads the asset again.
    static void ResetInstance();
    // Reads a settings asset "<resources>/<resourcePath>.json" strictly. Null when missing, not
    // JSON or not an object.
    static std::shared_ptr<TGSettings> LoadAsset(const std::string& resourcePath);

    static Shared::Brands GetBrand();
    static const std::string& GetSignature();
    static Shared::Platforms GetPlatform();
    static bool GetLogs();
    static bool GetValidation();
    static const std::string& GetAttributionApiKey();
    static const std::string& GetMediationKey_Google();
    static const std::string& GetMediationKey_Apple();
    // Facebook_AppID.
    static const std::string& GetFacebookKey();
    static int GetBannerPosition();
    // Google and Amazon builds: AdmobIDs_Google; Apple: AdmobIDs_Apple; UDP: "".
    static std::string GetAdmobAppID();
    // The stored banner size; a value that is no size (0 after a fetch without a banner row for
    // this store) gives SMART.
    static BannerSizes GetBannerSize();
    static void SetBrand(Shared::Brands brand);
    static void SetPlatform(Shared::Platforms platform);

    // Sets MEDKEY_Google, _Amazon or _Apple from records of those platform names, in order;
    // other names are skipped.
    static void OverrideMediationKeys(const std::vector<Shared::MediationData>& data);
    // Replaces banner records and raw IDs with the server's rows (empty first: what the server
    // does not send becomes empty), then SetMediationIDs() and SetBannerValues().
    static void SetMediationDataFromServer(const std::vector<BannerData>& bannerData,
                                           const std::vector<AdIdData>& adIdData);
    // App keys, AdMob, Facebook and game-analytics IDs from the raw IDs, each trimmed of
    // surrounding white space.
    static void SetMediationIDs();
    // BannerSize and BannerPosition from this platform's banner record; UDP keeps both.
    static void SetBannerValues();

    // Settings editing. `signature` (the field being edited) absent or empty: "Please provide
    // your user signature !"; not 35 to 55 characters: "Please provide a valid user signature !".
    bool ValidateSignature(std::optional<std::string_view> signature, std::string& errorMessage) const;
    // The running application's identifier is not empty and contains the lower-cased name of
    // `brand`; else "Please choose corret Brand for this project !" (no message for a value that
    // is no brand).
    bool ValidateBrand(Shared::Brands brand, std::string& errorMessage) const;
    // UserSignature of valid length and ValidateBrand(Brand) (its message goes to `error`).
    bool CanGetIDs();
    // At least one of the three app keys is not empty.
    bool CanSyncMediationKey() const;

    static void DescribeFields(Engine::FieldList<TGSettings>& f);

private:
    static inline std::shared_ptr<TGSettings> instance;
};

}  // namespace HalvaneInteractive::Tollgate

HS_ENUM_NAMES(HalvaneInteractive::Tollgate::BannerSizes, "0", "LARGE", "RECTANGLE", "BANNER", "SMART");
