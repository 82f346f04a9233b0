#pragma once
// The play scene's panel switch: of the three top-level panels (main menu, player selection,
// gameplay) one is shown at a time; every switch restores the default game-time scale and,
// when the kit settings ask for it, happens behind the fade. While the scene runs the sky
// material's colour "_Color1" drifts through random colours; it is put back when the
// controller is disabled, so the shared material leaves the scene as it entered.
//
// One controller registers itself as Instance(); a second one stays inert (it neither
// registers nor touches the panels or the sky). Main thread only.
#include <memory>

#include "Portico/Scenes.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Graphics/MaterialAsset.h"
#include "engine/Math/Color.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"

class PTK_InterfaceController : public Engine::Component {
public:
    // Colour property of the sky material that drifts.
    static constexpr const char* SkyColorProperty = "_Color1";

    // True: the panels keep the activation the scene gives them at start.
    bool DontOverrideActivation = false;
    // Main-menu panel.
    Engine::Handle<Engine::GameObject> MainMenu;
    // Player-selection panel.
    Engine::Handle<Engine::GameObject> PlayerSelection;
    // Gameplay panel.
    Engine::Handle<Engine::GameObject> GamePlay;
    // Seconds of game time between two colour changes of the sky.
    float skyboxColorInterval = 10;
    // Game time since the last colour change.
    float skyboxTimer = 0;
    // The scene's sky material, taken from the render settings at creation; null without one.
    std::shared_ptr<Engine::MaterialAsset> skybox;
    // The sky colour at creation, restored when the controller is disabled.
    Engine::Color startColor;
    // The two ends of the current blend.
    Engine::Color lerpStartColor;
    Engine::Color lerpEndColor;
    // Blend progress per second of game time (0.1: a blend lasts 10 s).
    float colorLerpSpeed = 0.1f;
    // A blend is under way.
    bool lerpingColor = false;
    // Blend progress, 0 to 1.
    float lerpTimer = 0;

    // The registered controller, or null.
    static PTK_InterfaceController* Instance();

    // The switch: default time scale, then `hide` off and `show` on, behind the fade when the
    // kit settings enable it (at full cover), otherwise at once. Either may be null; both may be
    // the same panel, which runs its disable and then its enable handlers.
    void ToggleGameObjects(Engine::GameObject* hide, Engine::GameObject* show);
    // From the panel `from` (GamePlay or PlayerSelection) to the main menu; other values do nothing.
    void StartMainMenu(HalvaneInteractive::Portico::Scenes from);
    // From the main menu to player selection.
    void StartPlayerSelection();
    // From the main menu to the gameplay panel.
    void StartGamePlay();
    // From the gameplay panel to itself: the level run restarts.
    void ReloadGamePlay();

    // Registers, sets the panels' activation and takes the sky material (unless a controller
    // is already registered, in which case it does nothing).
    void Awake() override;
    // Drifts the sky by the frame's game time (registered controller with a sky material only).
    void Update() override;
    // Writes startColor back into the sky material.
    void OnDisable() override;
    // Unregisters and stops listening to the fade system.
    void OnDestroy() override;

    // Authored fields: the panels, DontOverrideActivation, skyboxColorInterval, colorLerpSpeed;
    // methods buttons may call: StartPlayerSelection, StartGamePlay, ReloadGamePlay.
    static void DescribeFields(Engine::FieldList<PTK_InterfaceController>& f);
    // Forgets the registered controller (engine teardown).
    static void ResetInstance();

private:
    bool IsRegistered() const;
    void DriftSky(float deltaTime);
    void SwitchNow(Engine::GameObject* hide, Engine::GameObject* show);
    void WatchFadeSystem();
    void OnFadeSwitched(Engine::GameObject* hidden, Engine::GameObject* shown);
    // One "panel" event for one of the three panels (other objects write nothing).
    void TracePanel(const Engine::GameObject* panel, bool active) const;

    Engine::Handle<Engine::Component> watchedFade;
};
