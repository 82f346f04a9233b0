#pragma once
// A guard's death effects: the strike that kills the guard calls AIDeathCall, which plays the
// hit particles and the death sound, sets the animator's "Dead" and raises ISDead; the guard's
// AIHandle consumes ISDead on its next frame (hides guns, cone and icons, stops the patrol,
// switches its colliders off and lets the player go).
//
//   if (auto* death = lookTarget->GetComponentInParent<AIDeathHandle>()) death->AIDeathCall();
//
// Sits on the guard's root object beside AIHandle, its animator and its audio source. Main
// thread only.
#include <memory>

#include "engine/Animation/Animator.h"
#include "engine/Animation/ParticleSystem.h"
#include "engine/Audio/AudioClip.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"

class AIDeathHandle : public Engine::Component {
public:
    // Animator bool set on death.
    static constexpr const char* DeadParameter = "Dead";

    // The guard's animator, taken from its own object on the first frame.
    Engine::Handle<Engine::Animator> AIAnimator;
    // Played once on death (authored).
    std::shared_ptr<Engine::AudioClip> DeathSound;
    // Set by AIDeathCall; cleared by the guard's AIHandle when it has handled the death.
    bool ISDead = false;
    // Played on death (authored).
    Engine::Handle<Engine::ParticleSystem> HitParticles;
    // The guard's audio source, taken from its own object on the first frame.
    Engine::Handle<Engine::AudioSource> AIAudioSource;

    // Authored fields ("DeathSound", "HitParticles") and AIDeathCall as a method for events.
    static void DescribeFields(Engine::FieldList<AIDeathHandle>& f);

    // The guard dies: ISDead, HitParticles played, DeathSound played once on AIAudioSource,
    // animator bool "Dead" = true. Callers check the guard is not busting first. Safe before
    // the first frame (the animator and audio source are looked up then).
    void AIDeathCall();

    // First frame: takes the animator and the audio source of its own object.
    void Start() override;
    // Nothing per frame.
    bool WantsUpdate() const override { return false; }

private:
    void FindParts();
};
