#include "Tollgate/TollgateStartup.h"

#include "Tollgate/Tollgate.h"
#include "engine/Content/TypeRegistry.h"

namespace HalvaneInteractive::Tollgate {

void RegisterTollgateTypes() { Engine::TypeRegistry::RegisterComponent<Tollgate>("Tollgate"); }

}  // namespace HalvaneInteractive::Tollgate
