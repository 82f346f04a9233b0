#pragma once
// The plug-ins' part of a program's start-up (engine/Core/Runtime.h).
namespace Engine {
struct Subsystem;
}

namespace Plugins {
// The touch stick, the touch button, the waypoint follower and the analytics settings object.
void RegisterPluginTypes();
extern const Engine::Subsystem PluginShapeSpritesSubsystem;
}  // namespace Plugins

namespace CrossPlatformInput {
extern const Engine::Subsystem CrossPlatformInputSubsystem;
}
namespace FirstPerson {
extern const Engine::Subsystem FirstPersonUtilitiesSubsystem;
extern const Engine::Subsystem FirstPersonCursorLockSubsystem;
}  // namespace FirstPerson
namespace NativeServices {
extern const Engine::Subsystem NativeServicesSubsystem;
}
namespace TouchInput {
extern const Engine::Subsystem TouchControlsSubsystem;
}
namespace Waypoints {
extern const Engine::Subsystem WaypointFollowersSubsystem;
}
namespace AdNetworkSDK {
extern const Engine::Subsystem AdNetworkSubsystem;
}
namespace GameAnalyticsSDK {
extern const Engine::Subsystem GameAnalyticsSubsystem;
}
namespace AttributionSDK {
extern const Engine::Subsystem AttributionSubsystem;
}
