#pragma once
// Wires the services (storage, preferences, application state, random, web requests) into the
// frame loop: web requests are pumped in FramePhase::AfterUpdate. The runtime installs them first
// and, when the engine stops, resets every service to its start state last, once the objects and
// every other subsystem are gone.
namespace Engine {

struct Subsystem;

class EngineServices {
public:
    // Registers the frame hooks; calling it again replaces the earlier ones.
    static void Install();
    // Aborts web requests and clears Storage's folder and hook, PlayerPrefs' loaded values,
    // Application's records and settings, the shared Random and the wall clock's source.
    static void Reset();
};

// The services' part of a program's start-up: installed with the run's data folder, seed and
// browser switch, reset when the engine stops.
extern const Subsystem ServicesSubsystem;

}  // namespace Engine
