#pragma once
// The engine's one shared random generator. Time-seeded at first use; Seed(n) makes a run
// repeatable (tests). Game code that wants a stream of its own, independent of the shared one,
// makes a RandomGenerator (RandomGenerator::TimeSeeded()). Main thread only.
#include <cstdint>
#include <random>

#include "engine/Platform/RandomGenerator.h"

namespace Engine {

class Random {
public:
    // Restarts the shared sequence from `seed`.
    static void Seed(std::uint32_t seed);
    // A float in [0, 1], both ends included.
    static float Value();
    // A float between min and max, both included.
    static float Range(float min, float max);
    // An int in [min, maxExclusive); min when maxExclusive <= min.
    static int Range(int min, int maxExclusive);
    // The shared generator itself (valid until Reset).
    static RandomGenerator& Shared();
    // A new time-seeded generator, independent of the shared one.
    static RandomGenerator CreateTimeSeeded() { return RandomGenerator::TimeSeeded(); }
    // Drops the shared generator; the next use seeds a new one from the clock (engine reset).
    static void Reset();
};

}  // namespace Engine
