/*
 * Makes the kit's components known to the engine's type registry by name. It is a plain list with
 * no state of its own; the subsystems its header declares are defined beside the classes they
 * serve.
 */
#include "Portico/PorticoStartup.h"

#include "Portico/PTK_BackButton.h"
#include "Portico/PTK_ButtonAction.h"
#include "Portico/PTK_GamePlay.h"
#include "Portico/PTK_GameSettings.h"
#include "Portico/PTK_Initializer.h"
#include "Portico/PTK_InterfaceController.h"
#include "Portico/PTK_LeaderboardManager.h"
#include "Portico/PTK_LoadingScreen.h"
#include "Portico/PTK_MainMenu.h"
#include "Portico/PTK_NotificationManager.h"
#include "Portico/PTK_PlayerSelection.h"
#include "Portico/PTK_SFXController.h"
#include "Portico/PTK_SplashScreen.h"
#include "Portico/PTK_StoreButton.h"
#include "Portico/PTK_StoreManager.h"
#include "engine/Content/TypeRegistry.h"

namespace HalvaneInteractive::Portico {

// Each component is registered under its class name without a namespace, so PTK_GamePlay is listed
// without its GamePlay qualifier. A string here is the type's identity in the registry: changing
// one breaks lookups that use the old name, even though the code still compiles. A new component
// of the kit needs its header included above and a line here.
void RegisterPorticoTypes() {
    using Engine::TypeRegistry;
    TypeRegistry::RegisterComponent<PTK_BackButton>("PTK_BackButton");
    TypeRegistry::RegisterComponent<PTK_ButtonAction>("PTK_ButtonAction");
    TypeRegistry::RegisterComponent<GamePlay::PTK_GamePlay>("PTK_GamePlay");
    TypeRegistry::RegisterComponent<PTK_GameSettings>("PTK_GameSettings");
    TypeRegistry::RegisterComponent<PTK_Initializer>("PTK_Initializer");
    TypeRegistry::RegisterComponent<PTK_InterfaceController>("PTK_InterfaceController");
    TypeRegistry::RegisterComponent<PTK_LeaderboardManager>("PTK_LeaderboardManager");
    TypeRegistry::RegisterComponent<PTK_LoadingScreen>("PTK_LoadingScreen");
    TypeRegistry::RegisterComponent<PTK_MainMenu>("PTK_MainMenu");
    TypeRegistry::RegisterComponent<PTK_NotificationManager>("PTK_NotificationManager");
    TypeRegistry::RegisterComponent<PTK_PlayerSelection>("PTK_PlayerSelection");
    TypeRegistry::RegisterComponent<PTK_SFXController>("PTK_SFXController");
    TypeRegistry::RegisterComponent<PTK_SplashScreen>("PTK_SplashScreen");
    TypeRegistry::RegisterComponent<PTK_StoreButton>("PTK_StoreButton");
    TypeRegistry::RegisterComponent<PTK_StoreManager>("PTK_StoreManager");
}

}  // namespace HalvaneInteractive::Portico
