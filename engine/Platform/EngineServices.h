#pragma once
// Wires the services (storage, preferences, application state, random, web requests) into the
// frame loop: web requests are pumped in FramePhase::AfterUpdate, and FramePhase::Reset puts
// every service back to its start state. The engine calls Install() once at start-up (after
// FrameHooks is cleared, again).
namespace Engine {

class EngineServices {
public:
    // Registers the frame hooks; calling it again replaces the earlier ones.
    static void Install();
    // What the Reset hook runs: aborts web requests and clears Storage's folder and hook,
    // PlayerPrefs' loaded values, Application's records and settings, the shared Random and
    // the wall clock's source.
    static void Reset();
};

}  // namespace Engine
