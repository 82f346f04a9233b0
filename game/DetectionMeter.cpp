#include "game/DetectionMeter.h"

#include <algorithm>

void DetectionMeter::CountdownStarted(double now) {
    // Full: the oldest (the one shown) is kept; the meter may then empty a little early, after
    // the recorded ones have ended while the forgotten newest still run.
    if (count == Capacity) return;
    starts[(first + count) % Capacity] = now;
    ++count;
}

void DetectionMeter::CountdownEnded() {
    if (count == 0) return;
    first = (first + 1) % Capacity;
    --count;
}

float DetectionMeter::Fill(double now, float delay, bool seen) const {
    if (!seen || count == 0) return 0.0f;
    if (delay <= 0) return 1.0f;
    return static_cast<float>(std::clamp((now - starts[first]) / delay, 0.0, 1.0));
}
