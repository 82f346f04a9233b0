/*
 * Drives the engine one frame at a time from a single static state. Initialize resets that state,
 * the clock and the Template loader; Frame then runs input, fixed steps, updates, routines,
 * animation, drawing and scene loads in a fixed order. Shutdown takes it all down and leaves the
 * state as if never initialized.
 */
#include "engine/Core/EngineLoop.h"

#include <chrono>
#include <optional>

#include "engine/Content/ContentLoader.h"
#include "engine/Content/Template.h"
#include "engine/Core/FrameHooks.h"
#include "engine/Core/Log.h"
#include "engine/Resources/Resources.h"
#include "engine/Routines/RoutineScheduler.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/World.h"
#include "engine/Time/Time.h"

namespace Engine {

namespace {
struct State {
    bool initialized = false;
    bool headless = true;
    // Reported through the broadcast and ApplicationPaused; Frame itself skips no step because of
    // it.
    bool paused = false;
    std::optional<bool> pendingPause;
    // Scaled seconds not yet used up by fixed steps; less than one step remains between frames.
    double accumulator = 0;
    std::chrono::steady_clock::time_point start;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void EngineLoop::Initialize(const EngineOptions& options) {
    auto& s = S();
    // Shutdown also clears the frame hooks, so subsystems add theirs after Initialize, not before.
    if (s.initialized) Shutdown();
    s = State{};
    s.initialized = true;
    s.headless = options.headless;
    s.start = std::chrono::steady_clock::now();
    Log::SetSinkThread();
    Time::Reset();
    Time::UseVirtualClock(options.virtualStep);
    // Checks just that the file exists and parses; bad content inside it shows up when the
    // template is instantiated.
    Resources::RegisterLoader<Template>([](const std::string& path) -> std::shared_ptr<Template> {
        std::string file = Resources::Locate(path, {".json"});
        if (file.empty()) return nullptr;
        Json j = ContentLoader::ReadFile(file);
        if (j.is_discarded()) return nullptr;
        auto t = std::make_shared<Template>(std::move(j), file);
        t->SetResourcePath(path);
        return t;
    });
}

void EngineLoop::Frame() {
    auto& s = S();
    double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
    Time::BeginFrame(now);
    // What worker threads logged since the last frame reaches the sinks (the trace) here.
    Log::DeliverQueued();

    // 1. input, window events, pause notices
    FrameHooks::Run(FramePhase::Input, Time::UnscaledDeltaTime());
    // The last notice before the frame wins: a pause followed by a resume while running leaves
    // false against false, and nothing is broadcast. The state changes first, so callbacks already
    // read the new value.
    if (s.pendingPause && *s.pendingPause != s.paused) {
        s.paused = *s.pendingPause;
        World::BroadcastApplicationPause(s.paused);
    }
    s.pendingPause.reset();

    // 2. fixed steps on scaled time
    s.accumulator += Time::DeltaTime();
    // With a fixed step of 0.02, a 0.05 s frame runs two steps and carries 0.01 over. The
    // tolerance lets a sum that rounding left just short of a step, such as 0.01999995, still
    // count as one.
    while (s.accumulator + 1e-7 >= Time::FixedDeltaTime) {
        s.accumulator -= Time::FixedDeltaTime;
        Time::SetInFixedStep(true);
        World::RunFixedUpdate();
        FrameHooks::Run(FramePhase::PhysicsStep, Time::FixedDeltaTime);
        FrameHooks::Run(FramePhase::AfterPhysicsStep, Time::FixedDeltaTime);
        Time::SetInFixedStep(false);
    }
    // The tolerance can overdraw by up to 1e-7; dropping that keeps the debt out of the next
    // frame.
    if (s.accumulator < 0) s.accumulator = 0;

    // 3. Start, then Update
    World::RunStartAndUpdate();

    // 4. finished requests, routines, delayed calls
    FrameHooks::Run(FramePhase::AfterUpdate, Time::DeltaTime());
    RoutineScheduler::ResumeDue();
    World::RunDelayedDestroys();

    // 5. animators
    FrameHooks::Run(FramePhase::Animate, Time::DeltaTime());

    // 6. LateUpdate
    World::RunLateUpdate();

    // 7. drawing
    if (!s.headless) FrameHooks::Run(FramePhase::Render, Time::UnscaledDeltaTime());

    // 8. scene loads, then free what was destroyed
    SceneManager::ProcessLoads();
    // Objects destroyed earlier in the frame keep their memory until here, but EndFrame hooks run
    // after it is gone.
    World::FreeDestroyed();
    FrameHooks::Run(FramePhase::EndFrame, Time::UnscaledDeltaTime());
}

// Order matters: Reset hooks must run before Clear drops them, and the registry's check that no
// object is left must follow World::Reset.
void EngineLoop::Shutdown() {
    auto& s = S();
    FrameHooks::Run(FramePhase::Reset, 0);
    RoutineScheduler::Reset();
    World::Reset();
    // Drops any routine started while the world was being torn down.
    RoutineScheduler::Reset();
    SceneManager::Reset();
    Resources::ClearCache();
    FrameHooks::Clear();
    ObjectRegistry::Reset();
    Time::Reset();
    s = State{};
}

bool EngineLoop::Headless() { return S().headless; }
bool EngineLoop::Initialized() { return S().initialized; }

void EngineLoop::NotifyApplicationPause(bool paused) { S().pendingPause = paused; }
bool EngineLoop::ApplicationPaused() { return S().paused; }

}  // namespace Engine
