#include "engine/Platform/RandomGenerator.h"

#include <chrono>

namespace Engine {

RandomGenerator RandomGenerator::TimeSeeded() {
    // The clock alone repeats for generators made in the same tick; the entropy source alone
    // may be deterministic on some platforms. Mixing both covers each one's weakness.
    std::random_device device;
    auto ticks = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq seq{device(), static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    std::uint32_t seed = 0;
    seq.generate(&seed, &seed + 1);
    return RandomGenerator(seed);
}

float RandomGenerator::Value() {
    // 2^24 + 1 evenly spaced values: every one is exact in a float, and 1.0 is reachable.
    constexpr std::uint32_t steps = 1u << 24;
    std::uint32_t bits = engine();
    std::uint32_t k = static_cast<std::uint32_t>((static_cast<std::uint64_t>(bits) * (steps + 1)) >> 32);
    return static_cast<float>(k) / static_cast<float>(steps);
}

float RandomGenerator::Range(float min, float max) {
    float t = Value();
    return t >= 1.0f ? max : min + (max - min) * t;
}

int RandomGenerator::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely; a plain modulo favours the low ones.
    std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t bits;
    do {
        bits = engine();
    } while (bits >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(bits % span));
}

}  // namespace Engine
