/*
 * Registers the plug-ins' component types with the engine's type registry, each under a fixed
 * name.
 */
#include "plugins/PluginStartup.h"

#include "engine/Content/TypeRegistry.h"
#include "plugins/CrossPlatformInput/TouchButton.h"
#include "plugins/GameAnalytics/GameAnalytics.h"
#include "plugins/TouchInput/TouchJoystick.h"
#include "plugins/Waypoints/WaypointFollower.h"

namespace Plugins {

void RegisterPluginTypes() {
    using Engine::TypeRegistry;
    // The string is independent of the C++ class name: renaming the class leaves it unchanged, and
    // editing it changes the registered name.
    TypeRegistry::RegisterComponent<CrossPlatformInput::TouchButton>("TouchButton");
    TypeRegistry::RegisterComponent<TouchInput::TouchJoystick>("TouchJoystick");
    TypeRegistry::RegisterComponent<Waypoints::WaypointFollower>("WaypointFollower");
    TypeRegistry::RegisterComponent<GameAnalyticsSDK::GameAnalyticsSettings>("GameAnalyticsSettings");
}

}  // namespace Plugins
