#pragma once
// The mediation layer: the component on the persistent object "Tollgate" through which every ad
// request of the game (via AdsManager) reaches the ad-mediation network SDK, and through which
// the kit's scene and level events reach the analytics bridge.
//
// Start-up, in this order: the project-data sync calls Initialize(), which starts the privacy-
// consent flow (TG_PrivacyConsent, on this object); once consent is settled the flow calls
// StartMediation(), which fetches the keys from the product server into TGSettings, and
// InitializeMediation() starts the SDK with the platform's key and the stored consent, registers
// its callbacks and requests a banner and an interstitial; whether or not a key was found it then
// starts cross-promotion and analytics and connects the install-attribution SDK.
//
//   if (Tollgate* tollgate = Tollgate::Instance(); tollgate && tollgate->IsInitialized)
//       tollgate->ShowBanner();
//
// A repeated start-up (AdsManager runs it again while the layer is not initialised) reuses what
// is attached instead of adding more, and a start-up already under way is not started twice: a
// consent flow still running is left to end, one that has ended starts the mediation again.
// State changes are traced as "mediation" events. Main thread only.
#include <string>

#include "Tollgate/HalvaneAds/HalvaneAds.h"
#include "Tollgate/Privacy/TG_PrivacyConsent.h"
#include "Tollgate/TG_GameAnalytics.h"
#include "engine/Events/Event.h"
#include "engine/Routines/Routine.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "shared/SharedEnums.h"

namespace HalvaneInteractive::Shared {
struct ServerReply;
}

namespace HalvaneInteractive::Tollgate {

class Tollgate : public Engine::Component {
public:
    // Raised when a banner has loaded.
    static inline Engine::Event<> OnBannerAdLoaded;
    // Raised when the SDK grants the reward of a rewarded video.
    static inline Engine::Event<> OnRewardedVideoCompleted;

    // True once the ad-mediation SDK has been started with a non-empty app key; false until then.
    bool IsInitialized = false;
    // Consent to personalised ads: the stored preference "ConsentGiven" is 1.
    bool ConsentGiven = false;
    bool isBannerLoaded = false;        // a hidden banner is ready to display
    bool isInterstitialLoaded = false;  // an interstitial is ready to show
    std::string MED_KEY;                // the app key handed to the SDK
    // The consent component attached by Initialize(); empty before.
    Engine::Handle<TG_PrivacyConsent> _Privacy;
    // The cross-promotion component attached when mediation starts; empty before.
    Engine::Handle<HalvaneAds::HalvaneAds> _HalvaneAds;
    Engine::Handle<TG_GameAnalytics> _GameAnalytics;

    // The live mediation component, or null while none exists (and after engine teardown).
    static Tollgate* Instance();
    // Forgets the instance and the event subscribers (engine teardown).
    static void ResetInstance();

    // The first component becomes Instance() and its object survives scene loads; a later one
    // destroys its own object at once and leaves Instance() unchanged.
    void Awake() override;
    // Clears Instance() when it is this component.
    void OnDestroy() override;
    // Tells the started SDK of the pause; a resume reconnects attribution. Nothing before start.
    void OnApplicationPause(bool isPaused) override;
    bool WantsUpdate() const override { return false; }

    // Starts the consent flow (once), which ends in StartMediation(); a later call while the layer
    // is not initialised starts the mediation again once that flow has ended.
    void Initialize();
    // Logs "Initializing Mediation!" and fetches the mediation keys (FetchMediationData), which
    // ends in InitializeMediation() whatever the reply. Ignored while a fetch is under way.
    void StartMediation();
    // The routine of the server-ID fetch: posts Signature, ProjectId and Platform, applies the
    // reply (ApplyMediationReply) and calls InitializeMediation().
    Engine::Routine FetchMediationData();
    // Starts the SDK with the platform's key (an empty key: error, not initialised), then starts
    // cross-promotion and analytics either way.
    void InitializeMediation();
    // Judges a finished mediation reply, applies it to TGSettings when it holds the two JSON
    // lines (banner rows, ID rows) and logs the outcome. Anything else applies nothing.
    static void ApplyMediationReply(const Shared::ServerReply& reply);

    // The start-up's steps, in InitializeMediation's order.
    void SetMediationKey();
    void SetGDPRConsent();
    void SetupBannerDelegates();
    void SetupInterstitialDelegates();
    void SetupRewardedVideoDelegates();
    void StartCrosspromo();
    void StartAnalytics();

    // Shows the privacy-consent dialog (the main menu's privacy button); before the flow has
    // loaded its dialog, as soon as it has.
    void ShowConsentDialogue();
    // Hides the privacy-consent dialog.
    void HideConsentDialogue();

    // Load requests: clear the flag, log, ask the SDK.
    void RequestBanner();
    void RequestInterstitial();
    // True when loaded; otherwise a load request and false.
    bool IsBannerAvailable();
    bool IsInterstitialAvailable();
    // Displays the loaded banner, or requests one (after IsBannerAvailable's: two requests).
    void ShowBanner();
    // Destroys the banner and requests a new hidden one.
    void HideBanner();
    // Shows the loaded interstitial (true) or answers false (one has been requested).
    bool ShowInterstitial();
    // The SDK's answer whether a rewarded video can be shown.
    bool IsRewardedVideoAvailable();
    // Shows a rewarded video when one is available; success arrives as OnRewardedVideoCompleted.
    void ShowRewardedVideo();

    // True when _HalvaneAds exists and its catalogue is complete.
    bool IsCrossPromoInitialized();
    // Cross-promotion shows, forwarded to _HalvaneAds. The interstitial and the positioned
    // shows happen only once its catalogue is complete (false otherwise, and nothing shown);
    // icon, banner, native and video defer themselves until then. Nothing without _HalvaneAds.
    bool ShowCrosspromoInterstitial();
    bool ShowCrosspromoVideoWithPosition(float PosX, float PosY);
    bool ShowCrosspromoNativeAdWithPosition(float PosX, float PosY);
    void ShowCrosspromoIcon();
    void ShowCrosspromoBanner();
    void ShowCrosspromoNativeAd();
    void ShowCrosspromoVideo();
    // Hides, through DestroyCrossPromo.
    void HideCrosspromoIcon();
    void HideCrosspromoBanner();
    void HideCrosspromoNativeAd();
    void HideCrosspromoVideo();
    // _HalvaneAds.DestroyAd(adtype).
    void DestroyCrossPromo(Shared::AdTypes adtype);

    // Analytics forwarding to _GameAnalytics (level indices as decimal text).
    void SceneLoadEvent(const std::string& LevelName);
    void SceneLoadEvent(const std::string& LevelName, int LevelIndex);
    void LevelStartEvent(int LevelIndex);
    void LevelWinEvent(int LevelIndex);
    void LevelFailedEvent(int LevelIndex);
    void CrossPromoAdDisplayed(Shared::AdTypes adType, const std::string& ApplicationName);
    void CrossPromoAdClicked(Shared::AdTypes adType, const std::string& ApplicationName);

    // The SDK callbacks.
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(std::string error);
    void InterstitialAdReadyEvent();
    void InterstitialAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdRewardedEvent(std::string placement);

private:
    // The consent component on this object, attached when there is none.
    TG_PrivacyConsent& Privacy();
    void ConnectAttribution();
    void TraceState(const char* state);

    bool fetching = false;       // a key fetch is under way
    bool delegatesSet = false;   // the six callbacks are registered
};

}  // namespace HalvaneInteractive::Tollgate
