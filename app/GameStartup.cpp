#include "app/GameStartup.h"

#include "FadeSystem/FadeStartup.h"
#include "Portico/PorticoStartup.h"
#include "Tollgate/TollgateStartup.h"
#include "engine/Animation/AnimationSystem.h"
#include "engine/Audio/Audio.h"
#include "engine/Graphics/Graphics.h"
#include "engine/UI/InterfaceSystem.h"
#include "engine/Video/Video.h"
#include "engine/Platform/EngineServices.h"
#include "engine/PhysicsScene/PhysicsSystem.h"
#include "game/GameTypes.h"
#include "plugins/PluginStartup.h"
#include "shared/SharedStartup.h"

namespace App {

namespace {

using namespace HalvaneInteractive;

// The layers above the engine, in layer order (the engine's subsystems register its own types).
constexpr void (*const LayerTypes[])() = {
    &Plugins::RegisterPluginTypes,
    &RegisterFadeTypes,
    &Tollgate::RegisterTollgateTypes,
    &Portico::RegisterPorticoTypes,
    &RegisterGameTypes,
};

// Installed top to bottom, uninstalled bottom to top. Within a frame phase, hooks run in install
// order: the input phase syncs the audio pause, then the interface's pointer pass, the input
// manager's code presses and the touch sticks; after Update the web requests hand back results,
// then the bodies sync, then the notification service passes.
constexpr const Engine::Subsystem* Subsystems[] = {
    // The engine. The services come first: the run's data folder, seed and web requests are in
    // place before anything that saves or fetches, and they are reset last.
    &Engine::ServicesSubsystem,
    &Engine::PhysicsSubsystem,
    &Engine::AnimationSubsystem,
    &Engine::AudioSubsystem,
    &Engine::GraphicsSubsystem,
    // After the graphics, whose overlay it draws into.
    &Engine::UI::InterfaceSubsystem,
    &Engine::VideoSubsystem,
    // The plug-ins.
    &Plugins::PluginShapeSpritesSubsystem,
    &CrossPlatformInput::CrossPlatformInputSubsystem,
    &FirstPerson::FirstPersonUtilitiesSubsystem,
    &FirstPerson::FirstPersonCursorLockSubsystem,
    &NativeServices::NativeServicesSubsystem,
    &TouchInput::TouchControlsSubsystem,
    &Waypoints::WaypointFollowersSubsystem,
    &AdNetworkSDK::AdNetworkSubsystem,
    &GameAnalyticsSDK::GameAnalyticsSubsystem,
    &AttributionSDK::AttributionSubsystem,
    // The Foundation, the fades and the ads layer: their singletons, dropped at stop.
    &Shared::SharedUtilsSubsystem,
    &Shared::ProductServerSubsystem,
    &FadeSystemSubsystem,
    &Tollgate::TollgateSubsystem,
    &Tollgate::TGSettingsSubsystem,
    // The kit. The ads source first, so the ads layer can read the kit while anything runs; the
    // game manager is dropped before the save data and settings its state refers to, and the
    // store, sound and device managers, which read the game manager and the save, before it.
    &Portico::KitAdsSourceSubsystem,
    &Portico::PTKSettingsSubsystem,
    &Portico::PTK_InitializerSubsystem,
    &Portico::PTK_SaveSystemSubsystem,
    &Portico::SaveDataSubsystem,
    &PTK_InterfaceControllerSubsystem,
    &GameManagerSubsystem,
    &Portico::GamePlay::PTK_GamePlaySubsystem,
    &PTK_LeaderboardManagerSubsystem,
    &PTK_NotificationManagerSubsystem,
    &PTK_SFXControllerSubsystem,
    &PTK_StoreManagerSubsystem,
};

constexpr Engine::Startup Game{LayerTypes, Subsystems};

}  // namespace

const Engine::Startup& GameStartup() { return Game; }

}  // namespace App
