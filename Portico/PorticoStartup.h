#pragma once
// The kit's part of a program's start-up (engine/Core/Runtime.h). Its subsystems only drop the
// kit's singletons when the engine stops, except the ads source, which hands the ads layer the
// kit's switches, placements and saved counter while the engine runs.
namespace Engine {
struct Subsystem;
}

extern const Engine::Subsystem PTK_InterfaceControllerSubsystem;
extern const Engine::Subsystem GameManagerSubsystem;
extern const Engine::Subsystem PTK_LeaderboardManagerSubsystem;
extern const Engine::Subsystem PTK_NotificationManagerSubsystem;
extern const Engine::Subsystem PTK_SFXControllerSubsystem;
extern const Engine::Subsystem PTK_StoreManagerSubsystem;

namespace HalvaneInteractive::Portico {
// The kit's screens, managers and buttons.
void RegisterPorticoTypes();
extern const Engine::Subsystem KitAdsSourceSubsystem;
extern const Engine::Subsystem PTKSettingsSubsystem;
extern const Engine::Subsystem PTK_InitializerSubsystem;
extern const Engine::Subsystem PTK_SaveSystemSubsystem;
extern const Engine::Subsystem PTK_InventorySubsystem;
extern const Engine::Subsystem SaveDataSubsystem;
}  // namespace HalvaneInteractive::Portico

namespace HalvaneInteractive::Portico::GamePlay {
extern const Engine::Subsystem PTK_GamePlaySubsystem;
}
