#include "Tollgate/TollgateStartup.h"

#include "Tollgate/Tollgate.h"
#include "engine/Content/TypeRegistry.h"

namespace HalvaneInteractive::Tollgate {

void RegisterTollgateTypes() {
    Engine::TypeRegistry::RegisterComponent<Tollgate>("Tollgate");
    Engine::TypeRegistry::RegisterComponent<TG_GameAnalytics>("TG_GameAnalytics");
    Engine::TypeRegistry::RegisterComponent<HalvaneAds::HalvaneAds>("HalvaneAds");
}

}  // namespace HalvaneInteractive::Tollgate
