#include "FadeSystem/FadeSystem.h"

#include "FadeSystem/FadeStartup.h"
#include "engine/Content/Template.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/SceneManager.h"
#include "shared/SharedUtils.h"

using Engine::GameObject;
using HalvaneInteractive::Shared::Orientation;
using HalvaneInteractive::Shared::SharedUtils;

namespace {

Engine::Handle<FadeSystem> instance;

void ResetOnTeardown() { FadeSystem::ResetInstance(); }

}  // namespace

const Engine::Subsystem FadeSystemSubsystem{"FadeSystem", nullptr, &ResetOnTeardown};

FadeSystem* FadeSystem::Instance() { return instance.Get(); }

void FadeSystem::ResetInstance() { instance.Reset(); }

void FadeSystem::Awake() {
    if (FadeSystem* live = instance.Get(); live && live != this) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    instance = this;
    BuildOverlay();
    fadeAnim = GetComponentInChildren<Engine::Animator>(true);
    if (!fadeAnim) Engine::Log::Error("FadeSystem: the overlay has no animator; changes will happen without a fade");
    Engine::DontDestroyOnLoad(&GetGameObject());
}

void FadeSystem::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

void FadeSystem::BuildOverlay() {
    // Read once: the overlay is not swapped if the device rotates later.
    const char* path =
        SharedUtils::GameOrientation() == Orientation::Portrait ? PortraitFaderPath : LandscapeFaderPath;
    auto overlay = Engine::Resources::Load<Engine::Template>(path);
    if (!overlay) {
        Engine::Log::Error("FadeSystem: overlay template '", path, "' not found");
        return;
    }
    Engine::Instantiate(*overlay, &GetTransform());
}

void FadeSystem::LoadScene(const std::string& sceneName) {
    if (Engine::Animator* anim = fadeAnim.Get()) anim->SetTrigger(FadeOutTrigger);
    SceneName = sceneName;
    Request();
}

void FadeSystem::LoadScene(GameObject* hide, GameObject* show) {
    if (Engine::Animator* anim = fadeAnim.Get()) anim->SetTrigger(FadeOutTrigger);
    hideObj = hide;
    showObj = show;
    Request();
}

void FadeSystem::LoadScene() { LoadScene(std::string()); }

void FadeSystem::Request() {
    OnSceneLoaded.Add(this, &FadeSystem::CompleteTransition);
    // Without an overlay nothing would ever report full cover and the request would hang
    // forever (a splash that never ends); make the change at once instead.
    if (!fadeAnim) OnSceneLoaded.Raise();
}

void FadeSystem::CompleteTransition() {
    GameObject* hidden = nullptr;
    GameObject* shown = nullptr;
    if (GameObject* hide = hideObj.Get()) {
        if (hide->ActiveSelf()) hidden = hide;
        hide->SetActive(false);
    }
    // The hide handlers may have destroyed the object to show; the handle notices.
    if (GameObject* show = showObj.Get()) {
        if (!show->ActiveSelf()) shown = show;
        show->SetActive(true);
    }
    if (!SceneName.empty()) Engine::SceneManager::LoadScene(SceneName);
    OnSceneLoaded.Remove(this, &FadeSystem::CompleteTransition);
    SceneName.clear();
    if (hidden || shown) OnObjectsSwitched.Raise(hidden, shown);
    if (Engine::Animator* anim = fadeAnim.Get()) {
        // Requests made during the fade-out set "FadeOut" again while no transition takes it;
        // left set, it would start a fade-out nobody waits for once the overlay is clear, and
        // the screen would stay black. Every such request is served by this cover.
        if (OnSceneLoaded.Empty()) anim->ResetTrigger(FadeOutTrigger);
        anim->SetTrigger(FadeInTrigger);
    }
}
