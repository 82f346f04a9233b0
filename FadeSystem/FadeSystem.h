#pragma once
// The full-screen fade every scene change and panel switch happens behind. One FadeSystem lives
// on the persistent object "FadeSystem" (the game manager creates it); its overlay, a template
// chosen by the screen orientation at creation, fades out on a request, reports full cover
// through FadeEvents, lets the change happen and fades in again.
//
//   FadeSystem::Instance()->LoadScene("GamePlay");        // out, load, in
//   FadeSystem::Instance()->LoadScene(menuPanel, gamePanel);  // out, swap the two, in
//   FadeSystem::Instance()->LoadScene();                  // out, in
//
// Main thread only; the change runs inside the overlay's animation event.
#include <string>

#include "engine/Animation/Animator.h"
#include "engine/Content/FieldList.h"
#include "engine/Events/Event.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"

class FadeSystem : public Engine::Component {
public:
    // Overlay templates by orientation; each holds an animator with the triggers "FadeOut" and
    // "FadeIn" and a FadeEvents component whose OnFadeCompleted the fade-out calls at full cover.
    static constexpr const char* PortraitFaderPath = "HalvaneInteractive/FadeSystem/Fader (Portrait)";
    static constexpr const char* LandscapeFaderPath = "HalvaneInteractive/FadeSystem/Fader (Landscape)";
    static constexpr const char* FadeOutTrigger = "FadeOut";
    static constexpr const char* FadeInTrigger = "FadeIn";

    // The overlay's animator (the first one below this object); empty without an overlay.
    Engine::Handle<Engine::Animator> fadeAnim;
    // Scene to load at full cover; empty when none is pending.
    std::string SceneName;
    // Object deactivated at full cover; kept after the change until the next panel request.
    Engine::Handle<Engine::GameObject> hideObj;
    // Object activated at full cover; kept like hideObj.
    Engine::Handle<Engine::GameObject> showObj;
    // Raised (by FadeEvents) when the screen is fully covered; every request subscribes the
    // completion step once, and the step removes one subscription each time it runs.
    Engine::Event<> OnSceneLoaded;
    // Raised by the completion step after it changed objects' activation: the object it
    // deactivated and the one it activated, each null when that step changed nothing.
    Engine::Event<Engine::GameObject*, Engine::GameObject*> OnObjectsSwitched;

    // The live fade system, or null before the game manager created one (or after teardown).
    static FadeSystem* Instance();

    // Fades out, loads `sceneName` in place of every loaded scene at full cover, fades in.
    void LoadScene(const std::string& sceneName);
    // Fades out, deactivates `hide` then activates `show` at full cover (either may be null,
    // both may be the same object), fades in.
    void LoadScene(Engine::GameObject* hide, Engine::GameObject* show);
    // Fades out and at full cover straight back in, loading nothing; like any request it applies
    // the recorded object pair again. A change made while the screen is covered hides behind it.
    void LoadScene();

    // A duplicate destroys its own object; the first one registers, builds its overlay and
    // survives scene loads.
    void Awake() override;
    // Unregisters the instance when it is this one.
    void OnDestroy() override;
    // No per-frame work: everything happens on requests and the overlay's event.
    bool WantsUpdate() const override { return false; }

    // Forgets the instance (engine teardown).
    static void ResetInstance();

private:
    void Request();
    void CompleteTransition();
    void BuildOverlay();
};
