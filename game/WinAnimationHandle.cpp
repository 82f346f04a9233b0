/*
 * Fires the goal's win effect, resolving each handle at that moment and skipping one that yields
 * nothing, and registers the method by name beside the authored fields.
 */
#include "game/WinAnimationHandle.h"

#include "engine/Content/JsonCodec.h"

void WinAnimationHandle::DescribeFields(Engine::FieldList<WinAnimationHandle>& f) {
    f.Field("WinObjectAnimator", &WinAnimationHandle::WinObjectAnimator)
        .Field("WinParticels", &WinAnimationHandle::WinParticels)
        .Field("PlayAnimation", &WinAnimationHandle::PlayAnimation)
        .Field("PlayerSpawnPoint", &WinAnimationHandle::PlayerSpawnPoint)
        .Method("PlayWinObjectAnimation", &WinAnimationHandle::PlayWinObjectAnimation);
}

void WinAnimationHandle::PlayWinObjectAnimation() {
    if (Engine::ParticleSystem* particles = WinParticels.Get()) particles->Play();
    // Enabling is the whole trigger; no clip is chosen here.
    if (Engine::Animator* animator = WinObjectAnimator.Get()) animator->SetEnabled(true);
}
