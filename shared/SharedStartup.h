#pragma once
// The Foundation's part of a program's start-up (engine/Core/Runtime.h): it has no components.
namespace Engine {
struct Subsystem;
}

namespace HalvaneInteractive::Shared {
extern const Engine::Subsystem SharedUtilsSubsystem;
// The server addresses: overrides and the loaded settings, dropped at stop.
extern const Engine::Subsystem ProductServerSubsystem;
}
