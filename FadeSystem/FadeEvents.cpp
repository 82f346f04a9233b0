#include "FadeSystem/FadeEvents.h"

#include "FadeSystem/FadeSystem.h"
#include "engine/Core/Log.h"

void FadeEvents::DescribeFields(Engine::FieldList<FadeEvents>& f) {
    f.Method("OnFadeCompleted", &FadeEvents::OnFadeCompleted);
}

void FadeEvents::OnFadeCompleted() {
    FadeSystem* fade = FadeSystem::Instance();
    if (!fade) return;
    if (!fade->OnSceneLoaded.Empty()) {
        fade->OnSceneLoaded.Raise();
        return;
    }
    // A fade-out nobody asked for would otherwise leave the screen covered for good.
    Engine::Log::Warning("FadeEvents: the screen is covered but no change is pending; fading in");
    if (Engine::Animator* anim = fade->fadeAnim.Get()) anim->SetTrigger(FadeSystem::FadeInTrigger);
}
