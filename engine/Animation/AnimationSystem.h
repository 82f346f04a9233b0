#pragma once
// Drives animators and particle systems from the frame loop's Animate phase and loads animator
// controllers as resources. Installed by the runtime (AnimationSubsystem).
namespace Engine {

class Animator;
class ParticleSystem;
struct RuntimeOptions;
struct Subsystem;

class AnimationSystem {
public:
    // Registers the animation components, the Animate hook and the AnimatorController loader.
    static void Install(const RuntimeOptions& options);
    // Forgets every registered component and resets the subsystem's statics.
    static void Uninstall();

    // Animators and particle systems register while enabled and active (their OnEnable/OnDisable).
    // Safe during an advance: one added then advances from the next frame, one removed at once.
    static void Add(Animator* animator);
    static void Remove(Animator* animator);
    static void Add(ParticleSystem* system);
    static void Remove(ParticleSystem* system);

    // One Animate phase: every animator, then every particle system. Called by the frame hook.
    static void Advance(float scaledDeltaTime, float unscaledDeltaTime);

    // Registered (enabled and active) components, for tests and diagnostics.
    static int AnimatorCount();
    // A fresh seed for a particle system that was not given one; restarts at each install.
    static unsigned NextParticleSeed();
};

// The animation part of a program's start-up.
extern const Subsystem AnimationSubsystem;

}  // namespace Engine
