/*
 * Makes the three fade component types known to the type registry, each under a text name equal to
 * its class name.
 */
#include "FadeSystem/FadeStartup.h"

#include "FadeSystem/FadeCover.h"
#include "FadeSystem/FadeEvents.h"
#include "FadeSystem/FadeSystem.h"
#include "engine/Content/TypeRegistry.h"

void RegisterFadeTypes() {
    using Engine::TypeRegistry;
    TypeRegistry::RegisterComponent<FadeCover>("FadeCover");
    TypeRegistry::RegisterComponent<FadeEvents>("FadeEvents");
    TypeRegistry::RegisterComponent<FadeSystem>("FadeSystem");
}
