#pragma once
// A CPU particle emitter: particles are born at the object's world position, fly out in a cone
// around the object's up axis, fall with gravity and die at the end of their lifetime. The pool
// holds `maxParticles` and is allocated when the system first plays; simulation allocates nothing.
// Simulated in the Animate phase on scaled time (or real time with useUnscaledTime).
//
// Playing. Play starts a cycle of `duration` seconds in which `emissionRate` particles a second
// are born (plus `burstCount` at the cycle start). A looping system starts a new cycle at the end
// of each one; a non-looping one stops emitting after its duration and stops playing once its
// last particle can have died (duration + startLifetime). Stop ends playing at once and lets the
// living particles finish; Clear removes them. Disabling the component stops and clears it;
// enabling it plays it again when playOnAwake is set.
#include <span>

#include "engine/Math/Color.h"
#include "engine/Scene/GameObject.h"

namespace Engine {

struct Particle {
    Vector3 position;   // world space
    Vector3 velocity;   // world units per second
    Color color;
    float size = 1;
    float age = 0;      // seconds since birth
    float lifetime = 1; // seconds it lives
};

class ParticleSystem : public Component {
public:
    // Authored tuning, read while simulating (changes apply from the next frame; maxParticles
    // from the next Play).
    float duration = 5;          // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;     // play when the component becomes enabled and active
    Color startColor = Color::White();
    float startSize = 1;         // world units
    float startSpeed = 5;        // world units per second
    float startLifetime = 5;     // seconds
    float emissionRate = 10;     // particles per second while emitting
    int burstCount = 0;          // particles born at once when each cycle starts
    int maxParticles = 1000;     // pool size; births beyond it are dropped
    float gravityModifier = 0;   // multiples of 9.81 units/s^2 downwards
    float shapeAngle = 25;       // half-angle in degrees of the emission cone around the up axis (180: all ways)
    bool useUnscaledTime = false;
    unsigned randomSeed = 0;     // 0: a seed from the animation system

    // Authored fields: the tuning members above, by the same names.
    static void DescribeFields(FieldList<ParticleSystem>& f);

    // Starts playing from the cycle start; does nothing while already playing.
    void Play();
    // Stops playing and emitting; living particles fly on until they die (`clear` removes them).
    void Stop(bool clear = false);
    // Removes every living particle; playing continues.
    void Clear();
    // Playing: within its cycles (or, non-looping, until its last particle can have died).
    bool IsPlaying() const { return playing; }
    // Emitting new particles now.
    bool IsEmitting() const;
    // Seconds into the current cycle; after a non-looping cycle it counts on past `duration`.
    float Time() const { return time; }
    int ParticleCount() const { return count; }
    // The living particles, valid until the next simulation step or Play/Clear.
    std::span<const Particle> Particles() const { return {pool.data(), static_cast<size_t>(count)}; }

    // Simulates one frame; called by the animation system in the Animate phase only.
    void Advance(float scaledDeltaTime, float unscaledDeltaTime);

    // Enabling plays it when playOnAwake is set; disabling stops and clears it.
    void OnEnable() override;
    void OnDisable() override;
    // Simulated by the Animate phase, not by Update.
    bool WantsUpdate() const override { return false; }

private:
    void Emit(int n);
    void Simulate(float dt);
    float Random01();

    std::vector<Particle> pool;
    int count = 0;
    bool playing = false;
    float time = 0;
    double emitDebt = 0;  // fractional particles owed by the emission rate
    unsigned rng = 0;
};

}  // namespace Engine
