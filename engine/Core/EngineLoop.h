#pragma once
// The frame loop: one thread, one frame at a time, in the order documented in FrameHooks.h.
//
//   EngineLoop::Initialize({.virtualStep = 1 / 60.f, .headless = true});
//   while (!Application::QuitRequested()) EngineLoop::Frame();
//   EngineLoop::Shutdown();
namespace Engine {

struct EngineOptions {
    // > 0: virtual clock advancing this many seconds per frame; 0: the real clock.
    float virtualStep = 0;
    // No window and no drawing; everything else the same.
    bool headless = true;
};

class EngineLoop {
public:
    // Resets time and the world to empty and installs the core asset loaders.
    static void Initialize(const EngineOptions& options);
    // Runs one frame.
    static void Frame();
    // Destroys every object, routine and static state (hooks run FramePhase::Reset first).
    static void Shutdown();
    static bool Headless();
    static bool Initialized();
    // Queues an application pause/resume notice, delivered at the start of the next frame
    // (components get OnApplicationPause). Repeated notices of the same state are dropped.
    static void NotifyApplicationPause(bool paused);
    static bool ApplicationPaused();
};

}  // namespace Engine
