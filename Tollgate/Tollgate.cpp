/*
 * Keeps the one live mediation component and runs its start-up, its ad requests and its callbacks
 * from the ad SDK. Control passes from Initialize() through the consent flow to
 * InitializeMediation(), which starts the SDK and then attaches cross-promotion and analytics. The
 * loaded flags for banner and interstitial link both directions: requests clear them, SDK
 * callbacks set them and the show methods read them. Cross-promotion and analytics calls go
 * through handles, and a call made while its handle is empty has no effect.
 */
#include "Tollgate/Tollgate.h"

#include "Tollgate/TGSettings.h"
#include "Tollgate/TollgateStartup.h"
#include "engine/Core/Runtime.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Storage/PlayerPrefs.h"
#include "plugins/AdNetwork/AdNetwork.h"
#include "plugins/Attribution/Attribution.h"
#include "shared/SharedUtils.h"

namespace HalvaneInteractive::Tollgate {

namespace {

using AdNetworkSDK::AdNetwork;
using Shared::SharedUtils;

// Awake() fills this handle; OnDestroy() and ResetInstance() empty it. It does not own the
// component.
Engine::Handle<Tollgate> instance;

void ResetOnTeardown() { Tollgate::ResetInstance(); }

}  // namespace

// A handle kept past teardown could match an object of the next engine run in the same slot.
const Engine::Subsystem TollgateSubsystem{"Tollgate", nullptr, &ResetOnTeardown};

Tollgate* Tollgate::Instance() { return instance.Get(); }

// The two events and the cross-promotion statics belong to no single component, so destroying the
// object does not clear them. Left alone, subscribers of one engine run would still be called in
// the next.
void Tollgate::ResetInstance() {
    instance.Reset();
    OnBannerAdLoaded.Clear();
    OnRewardedVideoCompleted.Clear();
    HalvaneAds::HalvaneAds::ResetStatics();
}

void Tollgate::Awake() {
    if (Tollgate* live = instance.Get(); live && live != this) {
        Engine::Destroy(&GetGameObject());
        // Going on would point the instance handle at a component whose object is being destroyed.
        return;
    }
    instance = this;
    Engine::DontDestroyOnLoad(&GetGameObject());
}

void Tollgate::OnDestroy() {
    // A duplicate turned away by Awake() must not clear the handle of the component that stayed.
    if (instance.Get() == this) instance.Reset();
}

void Tollgate::Initialize() {
    TG_PrivacyConsent& privacy = Privacy();
    // A call made while the flow has started but is not yet released matches neither branch and
    // does nothing. The same holds after the release once IsInitialized is true.
    if (!privacy.Started()) {
        TraceState("waiting_consent");
        privacy.InitializePrivacy();
    } else if (privacy.Released() && !IsInitialized) {
        // One flow per run: the region is asked and the user answers once; a later start-up only
        // needs the keys again.
        StartMediation();
    }
}

// Looks on the object before adding, so a consent component that is already there is adopted
// instead of doubled. The handle saves the lookup on later calls.
TG_PrivacyConsent& Tollgate::Privacy() {
    if (!_Privacy) _Privacy = GetGameObject().GetComponent<TG_PrivacyConsent>();
    if (!_Privacy) _Privacy = GetGameObject().AddComponent<TG_PrivacyConsent>();
    return *_Privacy;
}

void Tollgate::TraceState(const char* state) {
    Engine::Trace::Write("mediation", {{"state", state}, {"key", MED_KEY}});
}

void Tollgate::InitializeMediation() {
    SetMediationKey();
    if (MED_KEY.empty()) {
        // Initialize() starts the mediation again only while this is false, so an empty key leaves
        // the way open for another attempt.
        IsInitialized = false;
        SharedUtils::ShowError_TG("Mediation key is empty. Aborting initialization !");
        TraceState("failed");
    } else {
        IsInitialized = true;
        // The stored answer is read and handed over before Init(), so the SDK starts with the
        // user's choice already set.
        SetGDPRConsent();
        AdNetwork::SetConsent(ConsentGiven);
        if (TGSettings::GetValidation()) AdNetwork::ValidateIntegration();
        AdNetwork::Init(MED_KEY);
        SetupBannerDelegates();
        SetupInterstitialDelegates();
        SetupRewardedVideoDelegates();
        // Raised only after all three set-up calls, because each of them tests it: raised earlier,
        // it would make the remaining ones skip their handlers.
        delegatesSet = true;
        TraceState("initialized");
        // The first loads follow the handler registration, so their results can reach the loaded
        // flags.
        RequestBanner();
        RequestInterstitial();
    }
    StartCrosspromo();
    StartAnalytics();
}

// Google, Amazon and UDP share one key. Any other platform leaves MED_KEY as it was; if that is
// still empty, InitializeMediation() takes its failed branch.
void Tollgate::SetMediationKey() {
    switch (TGSettings::GetPlatform()) {
        case Shared::Platforms::Google:
        case Shared::Platforms::Amazon:
        case Shared::Platforms::UDP: MED_KEY = TGSettings::GetMediationKey_Google(); break;
        case Shared::Platforms::Apple: MED_KEY = TGSettings::GetMediationKey_Apple(); break;
        default: break;
    }
}

// Only a stored 1 counts as consent. A missing preference reads as 0, so a user who has not
// answered is treated as not consenting.
void Tollgate::SetGDPRConsent() { ConsentGiven = Engine::PlayerPrefs::GetInt("ConsentGiven", 0) == 1; }

// The SDK's events are static: a handler registered twice would run twice per callback.
void Tollgate::SetupBannerDelegates() {
    if (delegatesSet) return;
    AdNetwork::BannerLoaded.Add(this, &Tollgate::BannerAdLoadedEvent);
    AdNetwork::BannerLoadFailed.Add(this, &Tollgate::BannerAdLoadFailedEvent);
}

void Tollgate::SetupInterstitialDelegates() {
    if (delegatesSet) return;
    AdNetwork::InterstitialReady.Add(this, &Tollgate::InterstitialAdReadyEvent);
    AdNetwork::InterstitialClosed.Add(this, &Tollgate::InterstitialAdClosedEvent);
}

void Tollgate::SetupRewardedVideoDelegates() {
    if (delegatesSet) return;
    AdNetwork::RewardedAvailabilityChanged.Add(this, &Tollgate::RewardedVideoAvailabilityChangedEvent);
    AdNetwork::RewardedVideoRewarded.Add(this, &Tollgate::RewardedVideoAdRewardedEvent);
}

void Tollgate::StartCrosspromo() {
    SharedUtils::ShowMessage_TG("Initializing Crosspromo!");
    // A repeated start-up keeps a component whose sync is running or complete: a second one
    // would download the same catalogue again beside it. One whose sync stopped short is
    // replaced, so a later start-up tries again (the server may answer by then).
    if (HalvaneAds::HalvaneAds* live = _HalvaneAds.Get()) {
        if (live->IsSyncing() || live->FetchCompleted) return;
        Engine::Destroy(live);
    }
    // Refilling the handle here directs the forwarding methods to the new component from now on.
    _HalvaneAds = GetGameObject().AddComponent<HalvaneAds::HalvaneAds>();
    _HalvaneAds.Get()->HalvaneAdsInit();
}

void Tollgate::StartAnalytics() {
    SharedUtils::ShowMessage_TG("Initializing Analytics !");
    // A repeated start-up keeps the bridge it attached: a second one would instantiate the SDK's
    // settings again and split the events between two components.
    if (!_GameAnalytics.Get()) {
        _GameAnalytics = GetGameObject().GetComponent<TG_GameAnalytics>();
        if (!_GameAnalytics.Get()) _GameAnalytics = GetGameObject().AddComponent<TG_GameAnalytics>();
        _GameAnalytics.Get()->InitializeAnalytics();
    }
    // Stands outside the check above, so a repeated start-up connects again even though it keeps
    // its bridge.
    ConnectAttribution();
}

void Tollgate::ConnectAttribution() {
    if (AttributionSDK::Attribution* sdk = AttributionSDK::Attribution::GetInstance(TGSettings::GetAttributionApiKey()))
        sdk->Connect();
}

void Tollgate::OnApplicationPause(bool isPaused) {
    if (!IsInitialized) return;
    AdNetwork::OnApplicationPause(isPaused);
    if (!isPaused) ConnectAttribution();
}

// Privacy() attaches the consent component when there is none, so the dialog can be asked for
// before Initialize(). Hiding only touches a component that is already attached.
void Tollgate::ShowConsentDialogue() { Privacy().ShowConsent(); }

void Tollgate::HideConsentDialogue() {
    if (TG_PrivacyConsent* privacy = _Privacy.Get()) privacy->HideConsent();
}

void Tollgate::RequestBanner() {
    // Cleared before the load call, so that a loaded callback arriving during that call is not
    // overwritten.
    isBannerLoaded = false;
    SharedUtils::ShowMessage_TG("Requesting Banner.");
    // The configured size is cast straight to the SDK's type, so both must number their sizes
    // alike. Any position other than BannerTop means the bottom.
    AdNetwork::LoadBanner(static_cast<AdNetwork::Size>(TGSettings::GetBannerSize()),
                          TGSettings::GetBannerPosition() == TGSettings::BannerTop ? AdNetwork::Position::Top
                                                                                   : AdNetwork::Position::Bottom);
}

void Tollgate::RequestInterstitial() {
    isInterstitialLoaded = false;
    SharedUtils::ShowMessage_TG("Requesting Interstitial.");
    AdNetwork::LoadInterstitial();
}

// This query has a side effect: each false answer starts a load. Polling it every frame would send
// a request every frame.
bool Tollgate::IsBannerAvailable() {
    if (isBannerLoaded) return true;
    RequestBanner();
    return false;
}

bool Tollgate::IsInterstitialAvailable() {
    if (isInterstitialLoaded) return true;
    RequestInterstitial();
    return false;
}

void Tollgate::ShowBanner() {
    if (IsBannerAvailable()) {
        SharedUtils::ShowMessage_TG("Showing Banner.");
        // Displaying leaves isBannerLoaded set, so showing again needs no new load until
        // HideBanner() has destroyed this banner.
        AdNetwork::DisplayBanner();
    } else {
        RequestBanner();
    }
}

// The banner is destroyed, not just made invisible, so the next ShowBanner() depends on the
// replacement having loaded.
void Tollgate::HideBanner() {
    SharedUtils::ShowMessage_TG("Destroying Banner.");
    AdNetwork::DestroyBanner();
    RequestBanner();
}

// Showing does not clear isInterstitialLoaded. The flag drops when the ad closes and
// InterstitialAdClosedEvent() requests the next one.
bool Tollgate::ShowInterstitial() {
    if (!IsInterstitialAvailable()) return false;
    SharedUtils::ShowMessage_TG("Showing Interstitial.");
    AdNetwork::ShowInterstitial();
    return true;
}

bool Tollgate::IsRewardedVideoAvailable() { return AdNetwork::IsRewardedVideoAvailable(); }

// Rewarded videos have no loaded flag or request method here; the SDK's own answer decides. When
// none is available the caller gets no signal, so ask IsRewardedVideoAvailable() first.
void Tollgate::ShowRewardedVideo() {
    if (!AdNetwork::IsRewardedVideoAvailable()) return;
    SharedUtils::ShowMessage_TG("Showing RewardedVideo.");
    AdNetwork::ShowRewardedVideo();
}

bool Tollgate::IsCrossPromoInitialized() {
    HalvaneAds::HalvaneAds* ads = _HalvaneAds.Get();
    return ads && ads->FetchCompleted;
}

bool Tollgate::ShowCrosspromoInterstitial() {
    if (!IsCrossPromoInitialized()) return false;
    // The check above returns true only for a live component, so the handle can be used directly.
    _HalvaneAds->ShowInterstitial();
    return true;
}

bool Tollgate::ShowCrosspromoVideoWithPosition(float PosX, float PosY) {
    if (!IsCrossPromoInitialized()) return false;
    _HalvaneAds->ShowVideoWithPosition(PosX, PosY);
    return true;
}

bool Tollgate::ShowCrosspromoNativeAdWithPosition(float PosX, float PosY) {
    if (!IsCrossPromoInitialized()) return false;
    _HalvaneAds->ShowNativeAdWithPosition(PosX, PosY);
    return true;
}

void Tollgate::ShowCrosspromoIcon() {
    if (HalvaneAds::HalvaneAds* ads = _HalvaneAds.Get()) ads->ShowIcon();
}
void Tollgate::ShowCrosspromoBanner() {
    if (HalvaneAds::HalvaneAds* ads = _HalvaneAds.Get()) ads->ShowBanner();
}
void Tollgate::ShowCrosspromoNativeAd() {
    if (HalvaneAds::HalvaneAds* ads = _HalvaneAds.Get()) ads->ShowNativeAd();
}
void Tollgate::ShowCrosspromoVideo() {
    if (HalvaneAds::HalvaneAds* ads = _HalvaneAds.Get()) ads->ShowVideo(nullptr);
}

void Tollgate::HideCrosspromoIcon() { DestroyCrossPromo(Shared::AdTypes::ICON); }
void Tollgate::HideCrosspromoBanner() { DestroyCrossPromo(Shared::AdTypes::BANNER); }
void Tollgate::HideCrosspromoNativeAd() { DestroyCrossPromo(Shared::AdTypes::NATIVE); }
void Tollgate::HideCrosspromoVideo() { DestroyCrossPromo(Shared::AdTypes::VIDEO); }

void Tollgate::DestroyCrossPromo(Shared::AdTypes adtype) {
    if (HalvaneAds::HalvaneAds* ads = _HalvaneAds.Get()) ads->DestroyAd(adtype);
}

// Events that arrive before StartAnalytics() has attached the bridge are dropped, not queued: they
// are neither sent nor logged.
void Tollgate::SceneLoadEvent(const std::string& LevelName) {
    if (TG_GameAnalytics* analytics = _GameAnalytics.Get()) analytics->SceneLoadEvent(LevelName);
}

void Tollgate::SceneLoadEvent(const std::string& LevelName, int LevelIndex) {
    if (TG_GameAnalytics* analytics = _GameAnalytics.Get()) analytics->SceneLoadEvent(LevelName, LevelIndex);
}

void Tollgate::LevelStartEvent(int LevelIndex) {
    if (TG_GameAnalytics* analytics = _GameAnalytics.Get()) analytics->LevelStartEvent(std::to_string(LevelIndex));
}

void Tollgate::LevelWinEvent(int LevelIndex) {
    if (TG_GameAnalytics* analytics = _GameAnalytics.Get()) analytics->LevelWinEvent(std::to_string(LevelIndex));
}

void Tollgate::LevelFailedEvent(int LevelIndex) {
    if (TG_GameAnalytics* analytics = _GameAnalytics.Get()) analytics->LevelFailedEvent(std::to_string(LevelIndex));
}

void Tollgate::CrossPromoAdDisplayed(Shared::AdTypes adType, const std::string& ApplicationName) {
    if (TG_GameAnalytics* analytics = _GameAnalytics.Get()) analytics->CrossPromoAdDisplayed(adType, ApplicationName);
}

void Tollgate::CrossPromoAdClicked(Shared::AdTypes adType, const std::string& ApplicationName) {
    if (TG_GameAnalytics* analytics = _GameAnalytics.Get()) analytics->CrossPromoAdClicked(adType, ApplicationName);
}

void Tollgate::BannerAdLoadedEvent() {
    SharedUtils::ShowMessage_TG("Banner Loaded.");
    isBannerLoaded = true;
    // Banners stay hidden until the game asks for one.
    AdNetwork::HideBanner();
    // Raised last, so a subscriber that calls ShowBanner() finds the flag set, and the hide above
    // cannot undo its display.
    OnBannerAdLoaded.Raise();
}

// No retry is started here. RequestBanner() has already cleared the flag, so the next ShowBanner()
// or IsBannerAvailable() asks again.
void Tollgate::BannerAdLoadFailedEvent(std::string error) {
    SharedUtils::ShowMessage_TG("Banner Failed to load: " + error);
}

void Tollgate::InterstitialAdReadyEvent() {
    SharedUtils::ShowMessage_TG("Interstitial Loaded.");
    isInterstitialLoaded = true;
}

// Loads the next interstitial as soon as the current one closes, so it has time to arrive before
// the game wants it.
void Tollgate::InterstitialAdClosedEvent() { RequestInterstitial(); }

void Tollgate::RewardedVideoAvailabilityChangedEvent(bool) { SharedUtils::ShowMessage_TG("RewardedVideo Loaded."); }

void Tollgate::RewardedVideoAdRewardedEvent(std::string) {
    SharedUtils::ShowMessage_TG("RewardedVideo completed.");
    // Subscribers learn only that a reward was granted; the SDK's string argument is not passed
    // on.
    OnRewardedVideoCompleted.Raise();
}

}  // namespace HalvaneInteractive::Tollgate
