/*
 * Registers the layer's components with the engine's type registry: mediation, analytics, consent
 * and cross-promotion, each under the name of its class.
 */
#include "Tollgate/TollgateStartup.h"

#include "Tollgate/HalvaneAds/HalvaneAdsBanner.h"
#include "Tollgate/HalvaneAds/HalvaneAdsIcon.h"
#include "Tollgate/HalvaneAds/HalvaneAdsInterstitial.h"
#include "Tollgate/HalvaneAds/HalvaneAdsNative.h"
#include "Tollgate/HalvaneAds/HalvaneAdsVideo.h"
#include "Tollgate/Privacy/ConsentDialogue.h"
#include "Tollgate/Privacy/TG_PrivacyConsent.h"
#include "Tollgate/Tollgate.h"
#include "engine/Content/TypeRegistry.h"

namespace HalvaneInteractive::Tollgate {

// Must run before anything looks these components up by name. The strings are the lookup keys, so
// changing one breaks whatever still uses the old text, and a new component type of this layer
// needs its own line here.
void RegisterTollgateTypes() {
    Engine::TypeRegistry::RegisterComponent<Tollgate>("Tollgate");
    Engine::TypeRegistry::RegisterComponent<TG_GameAnalytics>("TG_GameAnalytics");
    Engine::TypeRegistry::RegisterComponent<TG_PrivacyConsent>("TG_PrivacyConsent");
    Engine::TypeRegistry::RegisterComponent<ConsentDialogue>("ConsentDialogue");
    // The class has the same name as its namespace, hence the doubled qualifier.
    Engine::TypeRegistry::RegisterComponent<HalvaneAds::HalvaneAds>("HalvaneAds");
    Engine::TypeRegistry::RegisterComponent<HalvaneAds::HalvaneAdsBanner>("HalvaneAdsBanner");
    Engine::TypeRegistry::RegisterComponent<HalvaneAds::HalvaneAdsIcon>("HalvaneAdsIcon");
    Engine::TypeRegistry::RegisterComponent<HalvaneAds::HalvaneAdsInterstitial>("HalvaneAdsInterstitial");
    Engine::TypeRegistry::RegisterComponent<HalvaneAds::HalvaneAdsNative>("HalvaneAdsNative");
    Engine::TypeRegistry::RegisterComponent<HalvaneAds::HalvaneAdsVideo>("HalvaneAdsVideo");
}

}  // namespace HalvaneInteractive::Tollgate
