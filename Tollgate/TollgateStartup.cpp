#include "Tollgate/TollgateStartup.h"

#include "Tollgate/Privacy/ConsentDialogue.h"
#include "Tollgate/Privacy/TG_PrivacyConsent.h"
#include "Tollgate/Tollgate.h"
#include "engine/Content/TypeRegistry.h"

namespace HalvaneInteractive::Tollgate {

void RegisterTollgateTypes() {
    Engine::TypeRegistry::RegisterComponent<Tollgate>("Tollgate");
    Engine::TypeRegistry::RegisterComponent<TG_GameAnalytics>("TG_GameAnalytics");
    Engine::TypeRegistry::RegisterComponent<TG_PrivacyConsent>("TG_PrivacyConsent");
    Engine::TypeRegistry::RegisterComponent<ConsentDialogue>("ConsentDialogue");
    Engine::TypeRegistry::RegisterComponent<HalvaneAds::HalvaneAds>("HalvaneAds");
}

}  // namespace HalvaneInteractive::Tollgate
