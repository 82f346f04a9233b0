#pragma once
// The one entry point through which screens and the gameplay controller ask for advertising.
// Each request applies the kit's switches (read through IAdsKitSource), picks a network
// interstitial, a house (cross-promotion) interstitial or an alternation of both for a
// placement, and forwards banner, rewarded-video, cross-promotion and analytics requests to the
// mediation layer (Tollgate).
//
//   if (auto placement = PTKSettings::GetPlacementByName(PlacementNames::LevelComplete))
//       AdsManager::ShowAds(*placement);
//
// "The gate" is IsTGAvailable() then IsTGInitialized(), stopping at the first that fails: a
// request made while the mediation layer is missing or not initialised is dropped with a warning
// (and, when it exists but is not initialised, its start-up is run again). Nothing is queued,
// nothing is raised or returned as an error; log lines go to the kit log (SharedUtils *_PTK).
//
// Every request is written to the trace as an "ad" event whose "call" is the operation's name,
// with its arguments ("placement", "type", "use", "scene", "level") beside it.
//
// No state of its own except the kit source it reads and, through it, the saved alternation
// counter of Both placements. Static operations only; main thread only.
#include <string>

#include "Tollgate/AdsKitSource.h"
#include "shared/AdPlacements.h"
#include "shared/SharedEnums.h"

namespace HalvaneInteractive::Tollgate {

class AdsManager {
public:
    AdsManager() = delete;

    // Installs what the ads manager reads from the kit; null reads everything as off. The kit
    // installs its source at engine start-up and removes it at teardown.
    static void SetKitSource(IAdsKitSource* source);

    // True when Tollgate::Instance() exists; otherwise warns "Tollgate Instance Not Available !".
    static bool IsTGAvailable();
    // True when the mediation layer is initialised; otherwise warns "Tollgate Instance Not
    // Initialized !", calls its Initialize() and answers false. Without any mediation layer it
    // warns as IsTGAvailable() does and answers false.
    static bool IsTGInitialized();

    // Shows the placement's ad when ads are on for the project and for the placement: Network a
    // network interstitial, CrossPromo a house interstitial, Both the alternation; other types
    // nothing.
    static void ShowAds(const Shared::AdPlacements& placementData);
    // ShowAds for the first placement of that name in the kit settings; when there is none, warns
    // "Placement not defined for <name> in PTKSettings !" and shows nothing.
    static void ShowAds(Shared::PlacementNames placementName);
    // After the gate, asks the mediation layer for a network interstitial (it requests one when
    // none is loaded).
    static void ShowAdvertisement(Shared::PlacementNames placementName);
    // With cross-promotion on and after the gate, shows a house interstitial and hides the banner;
    // while the catalogue is incomplete it falls back to ShowAdvertisement.
    static void ShowHouseAdvertisement(Shared::PlacementNames placementName);
    // Cross-promotion off: ShowAdvertisement, counter untouched. Otherwise, after the gate, one
    // house ad when the saved counter is a multiple of 5 and a network ad else; then advances the
    // counter (back to 1 past 6) and saves the progress.
    static void ShowHouseAdvertisementConditional(Shared::PlacementNames placementName);
    // After the gate, displays the loaded banner (or requests one).
    static void ShowBanner(Shared::PlacementNames placementName);
    // After the gate, removes the banner (a new hidden one is then requested).
    static void HideBanner();
    // Whether a rewarded video can be shown now; no gate, and false while no mediation layer exists.
    static bool IsRewardVideoAvailable();
    // After the gate, shows a rewarded video if one is available; success arrives only as the
    // mediation layer's reward event.
    static void ShowRewardedVideo();
    // After the gate and with cross-promotion on, shows the house icon.
    static void ShowCrosspromoIcon();
    // After the gate and with cross-promotion on, removes the house icon.
    static void HideCrosspromoIcon();
    // After the gate and with cross-promotion on, shows the house video.
    static void ShowCrosspromoVideo();
    // After the gate and with cross-promotion on, removes the house video.
    static void HideCrosspromoVideo();
    // With cross-promotion on (silent otherwise) and after the gate, shows the house native ad.
    static void ShowCrosspromoNativeAd();
    // With cross-promotion on (silent otherwise) and after the gate, removes the house native ad.
    static void HideCrosspromoNativeAd();
    // After the gate, reports the loaded scene to analytics.
    static void SceneLoadEvent(const std::string& CurrentScene);
    // After the gate, reports the loaded scene and its level to analytics.
    static void SceneLoadEvent(const std::string& CurrentScene, int LevelIndex);
    // After the gate, reports a level start to analytics.
    static void LevelStartEvent(int levelIndex);
    // After the gate, reports a completed level to analytics (as the mediation layer's level win).
    static void LevelCompletedEvent(int levelIndex);
    // After the gate, reports a failed level to analytics.
    static void LevelFailedEvent(int levelIndex);
};

}  // namespace HalvaneInteractive::Tollgate
