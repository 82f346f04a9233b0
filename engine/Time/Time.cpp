/*
 * Advances the shared frame clock: BeginFrame picks one raw length, from a forced delta, the
 * virtual step or the real clock in that order, and derives all the times from it.
 */
#include "engine/Time/Time.h"

#include <algorithm>

namespace Engine {

void Time::BeginFrame(double realSeconds) {
    double raw;
    if (nextDelta >= 0) {
        raw = nextDelta;
        nextDelta = -1;
    } else if (IsVirtual()) {
        raw = virtualStep;
    } else {
        // With no earlier sample (-1), the first real frame lasts 0.
        raw = lastRealSample < 0 ? 0.0 : realSeconds - lastRealSample;
        lastRealSample = realSeconds;
    }
    unscaledDeltaTime = static_cast<float>(std::clamp(raw, 0.0, static_cast<double>(MaxDeltaTime)));
    deltaTime = unscaledDeltaTime * timeScale;
    realtime += unscaledDeltaTime;
    time += deltaTime;
    ++frameCount;
}

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    virtualStep = 0;
    nextDelta = -1;
    time = realtime = 0;
    lastRealSample = -1;
    frameCount = 0;
    inFixedStep = false;
}

}  // namespace Engine
