/*
 * Keeps the shared generator in an optional that starts empty. Seeding and drawing go through
 * Shared, which fills the slot when it finds it empty, while Reset empties it again.
 */
#include "engine/Platform/Random.h"

#include <optional>

namespace Engine {

namespace {
std::optional<RandomGenerator>& SharedSlot() {
    static std::optional<RandomGenerator> generator;
    return generator;
}
}  // namespace

RandomGenerator& Random::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = RandomGenerator::TimeSeeded();
    return *slot;
}

// On an empty slot Shared first makes a time-seeded generator; reseeding it at once replaces that
// state, so the sequence depends on seed alone.
void Random::Seed(std::uint32_t seed) { Shared().Seed(seed); }

float Random::Value() { return Shared().Value(); }

float Random::Range(float min, float max) { return Shared().Range(min, max); }

int Random::Range(int min, int maxExclusive) { return Shared().Range(min, maxExclusive); }

void Random::Reset() { SharedSlot().reset(); }

}  // namespace Engine
