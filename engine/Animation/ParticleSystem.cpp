/*
 * Runs a fixed-size pool of particles whose living members fill the first count entries. Play
 * sizes the pool, seeds the generator and fires the first burst; Advance then moves the living
 * particles each frame and afterwards works out how many new ones are due. Births are counted
 * through emitDebt, which carries the fraction of a particle between frames, so the emission rate
 * holds at any frame rate. Stop only ends emission, so Advance keeps moving the remaining
 * particles while the component is active and enabled.
 */
#include "engine/Animation/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Animation/AnimationSystem.h"
#include "engine/Content/JsonCodec.h"

namespace Engine {

namespace {
constexpr float Gravity = 9.81f;
// A pool this large is a content mistake; cap it rather than allocate without bound.
constexpr int PoolLimit = 100000;
}  // namespace

void ParticleSystem::DescribeFields(FieldList<ParticleSystem>& f) {
    f.Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("randomSeed", &ParticleSystem::randomSeed);
}

void ParticleSystem::Play() {
    if (playing) return;
    size_t size = static_cast<size_t>(std::clamp(maxParticles, 0, PoolLimit));
    // Particles left from an earlier Stop can still be alive here, so count is cut to the new size
    // to stay inside the pool.
    if (pool.size() != size) {
        pool.resize(size);
        count = std::min(count, static_cast<int>(size));
    }
    // The generator is seeded once; later plays continue its sequence instead of repeating the
    // same spray.
    if (rng == 0) rng = randomSeed ? randomSeed : AnimationSystem::NextParticleSeed() * 2654435761u;
    // Xorshift maps zero to zero, so a zero state would return 0 for every draw.
    if (rng == 0) rng = 1;
    playing = true;
    time = 0;
    emitDebt = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { count = 0; }

bool ParticleSystem::IsEmitting() const { return playing && (loop || time < duration); }

void ParticleSystem::OnEnable() {
    AnimationSystem::Add(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    AnimationSystem::Remove(this);
    Stop(true);
}

float ParticleSystem::Random01() {
    // xorshift32: cheap, deterministic per seed, good enough for spray directions.
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    // The top 24 bits divided by 2^24 fit a float exactly, so the result lies in [0, 1) and never
    // rounds up to 1.
    return static_cast<float>(rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Emit(int n) {
    if (n <= 0) return;
    Transform& t = GetTransform();
    Vector3 origin = t.Position();
    Quaternion rotation = t.Rotation();
    // An angle of 0 gives cosMax 1, so particles all leave along the up axis; 180 gives -1, which
    // covers the whole sphere.
    float cosMax = std::cos(std::clamp(shapeAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
    for (int i = 0; i < n && count < static_cast<int>(pool.size()); ++i) {
        // Uniform over the spherical cap around +Y: cos(theta) uniform in [cosMax, 1].
        float cosTheta = 1.0f - Random01() * (1.0f - cosMax);
        float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        float phi = Random01() * 2.0f * Mathf::PI;
        Vector3 local{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
        Particle& p = pool[static_cast<size_t>(count++)];
        p.position = origin;
        p.velocity = rotation * local * startSpeed;
        p.color = startColor;
        p.size = startSize;
        p.age = 0;
        p.lifetime = std::max(startLifetime, 0.0f);
    }
}

void ParticleSystem::Simulate(float dt) {
    Vector3 fall{0, -Gravity * gravityModifier * dt, 0};
    for (int i = 0; i < count;) {
        Particle& p = pool[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last living particle fills the gap, and i stays put because that particle has
            // not been simulated yet this frame.
            p = pool[static_cast<size_t>(--count)];  // order does not matter to the renderer
            continue;
        }
        p.velocity += fall;
        p.position += p.velocity * dt;
        ++i;
    }
}

void ParticleSystem::Advance(float scaledDeltaTime, float unscaledDeltaTime) {
    if (!IsActiveAndEnabled()) return;
    float dt = useUnscaledTime ? unscaledDeltaTime : scaledDeltaTime;
    if (dt <= 0) return;
    // Moving comes before emitting, so particles born this frame are first shown at the emitter
    // with age 0.
    Simulate(dt);
    if (!playing) return;
    float cycle = std::max(duration, 0.0f);
    float before = time;
    time += dt;
    if (loop && cycle > 0) {
        // Emit the rest of this cycle, then whole new cycles with their bursts.
        float left = dt;
        float t0 = before;
        // With duration 1, rate 10, time 0.75 and a step of 0.5, the first 0.25 s owes 2.5 births:
        // 2 are emitted, then the burst. The other 0.25 s raises the debt to 3, emitted below, and
        // time ends at 0.25.
        while (t0 + left >= cycle) {
            float part = cycle - t0;
            emitDebt += static_cast<double>(emissionRate) * part;
            left -= part;
            t0 = 0;
            int n = static_cast<int>(emitDebt);
            emitDebt -= n;
            Emit(n);
            Emit(burstCount);
        }
        emitDebt += static_cast<double>(emissionRate) * left;
        time = t0 + left;
    } else {
        // Counts only the part of the step inside the duration: from 4.5 to 5.5 with duration 5
        // gives 0.5 s. A looping system with zero duration also comes here, since the loop above
        // would never end for it.
        float emitting = std::max(0.0f, std::min(time, cycle) - std::min(before, cycle));
        emitDebt += static_cast<double>(emissionRate) * emitting;
        if (time >= cycle + std::max(startLifetime, 0.0f)) playing = false;
    }
    int n = static_cast<int>(emitDebt);
    emitDebt -= n;
    Emit(n);
}

}  // namespace Engine
