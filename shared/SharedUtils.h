#pragma once
// The shared project identity, the prefixed log utilities, the product-server reply error rule
// and the small platform queries that the kit and the monetisation layers all use.
//
// The identity starts at the values below and is overwritten only by
// PTKSettings::OverrideSharedData(); engine teardown (and ResetSharedData) puts it back.
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shared/ProjectMeta.h"
#include "shared/SharedEnums.h"

namespace HalvaneInteractive::Shared {

class SharedUtils {
public:
    // Entries of the development tooling's sync checklist.
    enum class SyncTypes : std::int32_t {
        Project = 0,
        Icon = 1,
        Interstitial = 2,
        Placements = 3,
        IdFetch = 4,
        NetworkData = 5,
        Video = 6,
        CPId = 7,
    };

    // The project's number on the product server; -1 marks a project without a number.
    static inline int ProjectID = -1;
    // The user signature sent with every product-server request.
    static inline std::string Signature;
    // The shared log switch: the six utilities below write only while it is on.
    static inline bool EnableLogs = false;
    // Copy of the kit's test-ads switch.
    static inline bool TestAds = false;
    // Publishing brand.
    static inline Brands Brand = Brands::Thimblewick;
    // Store platform; never UDP once copied from the kit settings.
    static inline Platforms Platform = Platforms::Google;
    // Store category.
    static inline ProjectCategory Category = ProjectCategory::Arcade;

    // Kit log lines: "Portico: " + message at information level, only while EnableLogs is on.
    static void ShowMessage_PTK(std::string_view message);
    static void ShowWarning_PTK(std::string_view message);
    static void ShowError_PTK(std::string_view message);
    // Monetisation-layer log lines: "Coinrise: " + message, information level, only while
    // EnableLogs is on.
    static void ShowMessage_TG(std::string_view message);
    static void ShowWarning_TG(std::string_view message);
    static void ShowError_TG(std::string_view message);

    // True when the lower-cased reply contains "failed", "sorry", "invalid" or "mismatch";
    // "failed" is not looked for when `ignore` is true. An empty reply is no error.
    static bool HasError_PTK(std::string_view replyText, bool ignore);
    // True when the lower-cased reply contains "failed", "sorry", "invalid" or "mismatch".
    static bool HasError_TG(std::string_view replyText);

    // ProjectID.
    static int GetProjectId();
    // Platform.
    static Platforms GetCurrentPlatform();
    // Portrait when the screen is portrait, Landscape for every other orientation.
    static Orientation GameOrientation();
    // True exactly when the stored preference "ConsentGiven" is 1 (absent counts as 0).
    static bool GDPRConsent();
    // Opens the store page of the application `appIdentifier` for Platform; nothing on UDP.
    static void OpenAppURL(std::string_view appIdentifier);

    // <parent of the application's data folder>/ProjectSettings/ProjectMeta.asset, where the
    // development tooling keeps its sync checklist.
    static std::string GetSavePath();
    // The sync checklist, or nothing when the file is missing or does not read.
    static std::optional<ProjectMeta> GetMeta();
    // True when the checklist (AdCompleted when isInterstitial, else CheckList) has an entry with
    // this sync type name and platform, compared exactly; the entry's own IsSynced is not read.
    static bool IsSynced(SyncTypes type, std::string_view platform, bool isInterstitial);

    // Back to the initial identity (engine teardown calls it too).
    static void ResetSharedData();
};

}  // namespace HalvaneInteractive::Shared

HS_ENUM_NAMES(HalvaneInteractive::Shared::SharedUtils::SyncTypes, "Project", "Icon", "Interstitial", "Placements",
              "IdFetch", "NetworkData", "Video", "CPId");
