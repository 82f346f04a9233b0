#pragma once
// Sits on the fade overlay next to its animator: the fade-out animation calls OnFadeCompleted
// through an animation event at the moment the screen is fully covered.
#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"

class FadeEvents : public Engine::Component {
public:
    // Raises FadeSystem::Instance()->OnSceneLoaded when it has subscribers; nothing otherwise.
    void OnFadeCompleted();

    // No per-frame work.
    bool WantsUpdate() const override { return false; }
    // Registers OnFadeCompleted for animation events.
    static void DescribeFields(Engine::FieldList<FadeEvents>& f);
};
