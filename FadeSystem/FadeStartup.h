#pragma once
// The fades' part of a program's start-up (engine/Core/Runtime.h).
namespace Engine {
struct Subsystem;
}

// The fade system, its cover and its event relay.
void RegisterFadeTypes();
extern const Engine::Subsystem FadeSystemSubsystem;
