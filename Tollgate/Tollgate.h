#pragma once
// The mediation layer: the component on the persistent object "Tollgate" through which every ad
// request of the game (via AdsManager) reaches the ad-mediation network SDK and the
// cross-promotion system.
//
// The game manager creates it with the other persistent services. Its start-up so far: the
// project-data sync calls Initialize(), which (until the consent flow lands) starts the mediation
// at once: the keys are fetched from the product server into TGSettings, and
// InitializeMediation() is reached with whatever keys the settings then hold. The ad operations
// below do nothing yet and answer "nothing available": the mediation SDK, cross-promotion and
// analytics fill them in.
//
//   if (Tollgate* tollgate = Tollgate::Instance(); tollgate && tollgate->IsInitialized)
//       tollgate->ShowBanner();
//
// Main thread only.
#include <string>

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
    // True once the ad-mediation SDK has been started with a non-empty app key; false until then.
    bool IsInitialized = false;

    // The live mediation component, or null while none exists (and after engine teardown).
    static Tollgate* Instance();
    // Forgets the instance (engine teardown).
    static void ResetInstance();

    // The first component becomes Instance() and its object survives scene loads; a later one
    // destroys its own object at once and leaves Instance() unchanged.
    void Awake() override;
    // Clears Instance() when it is this component.
    void OnDestroy() override;
    // No per-frame work: everything happens on requests.
    bool WantsUpdate() const override { return false; }

    // Starts the mediation start-up; until the consent flow lands it calls StartMediation() at once.
    void Initialize();
    // Fetches the mediation keys from the product server (FetchMediationData), which ends in
    // InitializeMediation() whatever the reply.
    void StartMediation();
    // The routine of the server-ID fetch: posts Signature, ProjectId and Platform, applies the
    // reply (ApplyMediationReply) and calls InitializeMediation().
    Engine::Routine FetchMediationData();
    // Starts the ad-mediation SDK with the keys the settings hold; until the SDK lands it only
    // logs that it was reached.
    void InitializeMediation();
    // Judges a finished mediation reply, applies it to TGSettings when it holds the two JSON
    // lines (banner rows, ID rows) and logs the outcome. Anything else applies nothing.
    static void ApplyMediationReply(const Shared::ServerReply& reply);
    // Shows the privacy-consent dialog again (the main menu's privacy button). Without a consent
    // component that has loaded its dialog it does nothing and logs nothing; until the consent
    // flow lands that is always the case.
    void ShowConsentDialogue();
    // Shows the loaded network interstitial (true) or requests one (false); not wired yet: always false.
    bool ShowInterstitial();
    // Shows the house interstitial once the catalogue is complete (true); no catalogue yet: always false.
    bool ShowCrosspromoInterstitial();
    // Displays the loaded banner or requests one; does nothing until the mediation start-up lands.
    void ShowBanner();
    // Destroys the banner and requests a hidden one; does nothing until the mediation start-up lands.
    void HideBanner();
    // The SDK's answer whether a rewarded video can be shown; no SDK yet: always false.
    bool IsRewardedVideoAvailable();
    // Shows a rewarded video when one is available; does nothing until the mediation start-up lands.
    void ShowRewardedVideo();
    // Shows the cross-promotion icon (deferred until the catalogue is ready); does nothing yet.
    void ShowCrosspromoIcon();
    // Shows the cross-promotion video (deferred until the catalogue is ready); does nothing yet.
    void ShowCrosspromoVideo();
    // Shows the cross-promotion native ad (deferred until the catalogue is ready); does nothing yet.
    void ShowCrosspromoNativeAd();
    // Removes the cross-promotion ad of type `adtype`; does nothing until cross-promotion lands.
    void DestroyCrossPromo(Shared::AdTypes adtype);
    // Reports a scene load to analytics; does nothing until the analytics bridge lands.
    void SceneLoadEvent(const std::string& LevelName);
    // Reports a scene load with its level to analytics; does nothing until the analytics bridge lands.
    void SceneLoadEvent(const std::string& LevelName, int LevelIndex);
    // Reports a level start to analytics; does nothing until the analytics bridge lands.
    void LevelStartEvent(int LevelIndex);
    // Reports a level win to analytics; does nothing until the analytics bridge lands.
    void LevelWinEvent(int LevelIndex);
    // Reports a level failure to analytics; does nothing until the analytics bridge lands.
    void LevelFailedEvent(int LevelIndex);
};

}  // namespace HalvaneInteractive::Tollgate
