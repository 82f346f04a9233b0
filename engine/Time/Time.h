#pragma once
// Frame time. The clock is either real (a window) or virtual: each frame advances a fixed
// step, so tests and headless runs are deterministic. Values are valid for the frame in progress.
#include <cstdint>

namespace Engine {

class Time {
public:
    static constexpr float FixedDeltaTime = 0.02f;
    static constexpr float MaxDeltaTime = 1.0f / 3.0f;

    // Scaled and clamped; inside a fixed step it is the fixed step.
    static float DeltaTime() { return inFixedStep ? FixedDeltaTime : deltaTime; }
    static float UnscaledDeltaTime() { return unscaledDeltaTime; } // clamped
    static double TimeSinceStart() { return time; }                // scaled seconds
    static double RealtimeSinceStartup() { return realtime; }      // unscaled seconds
    static uint64_t FrameCount() { return frameCount; }
    static float TimeScale() { return timeScale; }
    // Shared by the whole game; negative values are clamped to 0.
    static void SetTimeScale(float scale) { timeScale = scale < 0 ? 0 : scale; }

    // Virtual clock: every frame lasts `step` seconds. step <= 0 selects the real clock.
    static void UseVirtualClock(float step) { virtualStep = step; }
    static bool IsVirtual() { return virtualStep > 0; }
    // The next frame lasts exactly `seconds` (before the clamp), whatever the clock says: a
    // replay gives every frame the length it had when it was recorded. One frame only.
    static void SetNextFrameDelta(float seconds) { nextDelta = seconds; }

    // Called by the frame loop only.
    static void BeginFrame(double realSeconds);
    static void SetInFixedStep(bool on) { inFixedStep = on; }
    // Back to time zero, scale 1, real clock (engine reset).
    static void Reset();

private:
    static inline float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1, virtualStep = 0, nextDelta = -1;
    static inline double time = 0, realtime = 0, lastRealSample = -1;
    static inline uint64_t frameCount = 0;
    static inline bool inFixedStep = false;
};

}  // namespace Engine
