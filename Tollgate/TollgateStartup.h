#pragma once
// The ads layer's part of a program's start-up (engine/Core/Runtime.h).
namespace Engine {
struct Subsystem;
}

namespace HalvaneInteractive::Tollgate {
// The mediation component, the consent flow and its dialog, and the analytics bridge.
void RegisterTollgateTypes();
extern const Engine::Subsystem TollgateSubsystem;
extern const Engine::Subsystem TGSettingsSubsystem;
}  // namespace HalvaneInteractive::Tollgate
