#pragma once
// A pseudo-random generator with game-style ranges (float ranges include both ends, int
// ranges exclude the top). The numbers depend only on the seed (the mapping from raw bits is
// our own, not the standard library's distributions, which differ between library vendors),
// so a seeded run repeats exactly on every platform.
#include <cstdint>
#include <random>

namespace Engine {

class RandomGenerator {
public:
    // Seeded with `seed`.
    explicit RandomGenerator(std::uint32_t seed = 5489u) : engine(seed) {}
    // A generator seeded from the clock and the OS entropy source: differs on every call.
    static RandomGenerator TimeSeeded();

    // Restarts the sequence of `seed`.
    void Seed(std::uint32_t seed) { engine.seed(seed); }
    // A float in [0, 1], both ends included.
    float Value();
    // A float between min and max, both included (min > max is fine: the range is swapped).
    float Range(float min, float max);
    // An int in [min, maxExclusive); min when maxExclusive <= min.
    int Range(int min, int maxExclusive);
    // The raw engine, for std::shuffle and the like.
    std::mt19937& Raw() { return engine; }

private:
    std::mt19937 engine;
};

}  // namespace Engine
