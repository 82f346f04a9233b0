#pragma once
// The Foundation's part of a program's start-up (engine/Core/Runtime.h): it has no components.
namespace Engine {
struct Subsystem;
}

namespace HalvaneInteractive::Shared {
extern const Engine::Subsystem SharedUtilsSubsystem;
}
