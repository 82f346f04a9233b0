/*
 * Marks the guard dead and fires its death effects at once; the rest of the shutdown waits until
 * AIHandle's Update reads ISDead and clears it.
 */
#include "game/AIDeathHandle.h"

#include "engine/Content/JsonCodec.h"

void AIDeathHandle::DescribeFields(Engine::FieldList<AIDeathHandle>& f) {
    f.Field("DeathSound", &AIDeathHandle::DeathSound).Field("HitParticles", &AIDeathHandle::HitParticles);
    f.Method("AIDeathCall", &AIDeathHandle::AIDeathCall);
}

// Assigns both handles afresh, so Start running after an early strike merely repeats the lookup.
void AIDeathHandle::FindParts() {
    AIAnimator = GetComponent<Engine::Animator>();
    AIAudioSource = GetComponent<Engine::AudioSource>();
}

void AIDeathHandle::Start() { FindParts(); }

void AIDeathHandle::AIDeathCall() {
    // A strike can land in the frame the guard was spawned, before its first frame.
    if (!AIAnimator || !AIAudioSource) FindParts();
    // Raised unconditionally: each effect below is skipped on its own when its part is absent, and
    // the guard still dies.
    ISDead = true;
    if (Engine::ParticleSystem* particles = HitParticles.Get()) particles->Play();
    if (Engine::AudioSource* source = AIAudioSource.Get(); source && DeathSound) source->PlayOneShot(DeathSound);
    if (Engine::Animator* animator = AIAnimator.Get()) animator->SetBool(DeadParameter, true);
}
