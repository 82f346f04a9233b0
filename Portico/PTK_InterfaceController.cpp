/*
 * Switches between the play scene's panels and drifts the sky colour. The Start and Reload methods
 * all go through ToggleGameObjects, which either switches at once or hands the pair to the fade
 * system; the trace is then written directly or from the fade's OnObjectsSwitched event.
 * Separately, Update feeds frame time to DriftSky, which blends the shared sky material from one
 * random colour to the next. Awake claims the file's single instance handle, and the sky and
 * clean-up code check that claim so a second controller cannot disturb the first.
 */
#include "Portico/PTK_InterfaceController.h"

#include <cmath>

#include "FadeSystem/FadeSystem.h"
#include "Portico/PTKSettings.h"
#include "engine/Content/JsonCodec.h"
#include "Portico/PorticoStartup.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Graphics/RenderSettings.h"
#include "engine/Platform/Random.h"
#include "engine/Time/Time.h"

using Engine::Color;
using Engine::GameObject;
using HalvaneInteractive::Portico::PTKSettings;
using HalvaneInteractive::Portico::Scenes;

namespace {

Engine::Handle<PTK_InterfaceController> instance;

void ResetOnTeardown() { PTK_InterfaceController::ResetInstance(); }

// Hue, saturation and value in 0..1 to an opaque colour.
Color FromHsv(float h, float s, float v) {
    // The hue circle is cut into six sectors; i picks the sector and f is the position inside it.
    // For h 0.25, s 1, v 1: sector is 1.5, i is 1, f is 0.5, so q is 0.5, p is 0 and the result is
    // (0.5, 1, 0). The remainder by 6 makes h 1 land in sector 0, the same colour as h 0.
    float sector = h * 6.0f;
    int i = static_cast<int>(std::floor(sector)) % 6;
    float f = sector - std::floor(sector);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // In each sector one channel stays at v and one at p, while the third moves between them: q
    // falls from v to p, t rises from p to v.
    switch (i) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

}  // namespace

const Engine::Subsystem PTK_InterfaceControllerSubsystem{"PTK_InterfaceController", nullptr, &ResetOnTeardown};

void PTK_InterfaceController::DescribeFields(Engine::FieldList<PTK_InterfaceController>& f) {
    f.Field("DontOverrideActivation", &PTK_InterfaceController::DontOverrideActivation)
        .Field("MainMenu", &PTK_InterfaceController::MainMenu)
        .Field("PlayerSelection", &PTK_InterfaceController::PlayerSelection)
        .Field("GamePlay", &PTK_InterfaceController::GamePlay)
        .Field("skyboxColorInterval", &PTK_InterfaceController::skyboxColorInterval)
        .Field("colorLerpSpeed", &PTK_InterfaceController::colorLerpSpeed)
        .Method("StartPlayerSelection", &PTK_InterfaceController::StartPlayerSelection)
        .Method("StartGamePlay", &PTK_InterfaceController::StartGamePlay)
        .Method("ReloadGamePlay", &PTK_InterfaceController::ReloadGamePlay);
}

PTK_InterfaceController* PTK_InterfaceController::Instance() { return instance.Get(); }

void PTK_InterfaceController::ResetInstance() { instance.Reset(); }

bool PTK_InterfaceController::IsRegistered() const { return instance.Get() == this; }

void PTK_InterfaceController::Awake() {
    // Returning before anything is touched keeps a second controller from changing the panels or
    // recording a start colour.
    if (PTK_InterfaceController* live = instance.Get(); live && live != this) return;
    if (!DontOverrideActivation) {
        if (GameObject* menu = MainMenu.Get()) menu->SetActive(true);
        if (GameObject* selection = PlayerSelection.Get()) selection->SetActive(false);
        if (GameObject* gameplay = GamePlay.Get()) gameplay->SetActive(false);
    }
    // On a first Awake, Instance() does not return this controller until here, so panel handlers
    // run by the activations above cannot reach it that way.
    instance = this;
    skybox = Engine::RenderSettings::Skybox();
    if (skybox)
        startColor = skybox->GetColor(SkyColorProperty);
    else
        Engine::Log::Warning("PTK_InterfaceController: the scene has no sky material; the sky will not drift");
    // Records the starting state of each panel that is set, including one left as authored by
    // DontOverrideActivation.
    for (const auto& panel : {MainMenu, PlayerSelection, GamePlay})
        if (GameObject* o = panel.Get()) TracePanel(o, o->ActiveSelf());
}

void PTK_InterfaceController::OnDestroy() {
    // The cast holds because WatchFadeSystem, the one place that sets this handle, stores a
    // FadeSystem in it.
    if (Engine::Component* fade = watchedFade.Get())
        static_cast<FadeSystem*>(fade)->OnObjectsSwitched.Remove(this, &PTK_InterfaceController::OnFadeSwitched);
    // Without the check, destroying a second controller would unregister the live one.
    if (IsRegistered()) instance.Reset();
}

void PTK_InterfaceController::ToggleGameObjects(GameObject* hide, GameObject* show) {
    Engine::Time::SetTimeScale(PTKSettings::GetDefaultTimeScale());
    if (!PTKSettings::EnableFadeTransition()) {
        SwitchNow(hide, show);
        return;
    }
    FadeSystem* fade = FadeSystem::Instance();
    if (!fade) {
        Engine::Log::Warning("PTK_InterfaceController: no fade system; switching panels without a fade");
        SwitchNow(hide, show);
        return;
    }
    // Subscribed before the request goes out, so the trace cannot miss this switch.
    WatchFadeSystem();
    fade->LoadScene(hide, show);
}

void PTK_InterfaceController::SwitchNow(GameObject* hide, GameObject* show) {
    // The hidden panel's disable handlers may destroy the one to show; the handle notices.
    Engine::Handle<GameObject> showHandle(show);
    // Panels already in the wanted state are skipped and not traced. When both arguments are the
    // same active panel, it is turned off here, is then found inactive below, and is turned on
    // again, which gives the restart its disable and enable handlers.
    if (hide && hide->ActiveSelf()) {
        hide->SetActive(false);
        TracePanel(hide, false);
    }
    if (GameObject* target = showHandle.Get(); target && !target->ActiveSelf()) {
        target->SetActive(true);
        TracePanel(target, true);
    }
}

void PTK_InterfaceController::WatchFadeSystem() {
    FadeSystem* fade = FadeSystem::Instance();
    // Returning when this fade system is already watched keeps repeated switches from adding the
    // handler again and tracing each change twice.
    if (!fade || watchedFade.Get() == fade) return;
    fade->OnObjectsSwitched.Add(this, &PTK_InterfaceController::OnFadeSwitched);
    watchedFade = fade;
}

void PTK_InterfaceController::OnFadeSwitched(GameObject* hidden, GameObject* shown) {
    // What the switch did, not what the objects are now: a restart hides and shows the same
    // panel, which is active again by the time this runs.
    if (hidden) TracePanel(hidden, false);
    if (shown) TracePanel(shown, true);
}

void PTK_InterfaceController::TracePanel(const GameObject* panel, bool active) const {
    const char* name = nullptr;
    // Callers pass a non-null panel; null would compare equal to a field that is unset and be
    // traced under that field's name.
    if (panel == MainMenu.Get()) name = "MainMenu";
    else if (panel == PlayerSelection.Get()) name = "PlayerSelection";
    else if (panel == GamePlay.Get()) name = "GamePlay";
    if (!name) return;
    Engine::Trace::Write("panel", {{"name", name}, {"active", active}});
}

void PTK_InterfaceController::StartMainMenu(Scenes from) {
    if (from == Scenes::GamePlay) ToggleGameObjects(GamePlay.Get(), MainMenu.Get());
    else if (from == Scenes::PlayerSelection) ToggleGameObjects(PlayerSelection.Get(), MainMenu.Get());
}

void PTK_InterfaceController::StartPlayerSelection() { ToggleGameObjects(MainMenu.Get(), PlayerSelection.Get()); }

void PTK_InterfaceController::StartGamePlay() { ToggleGameObjects(MainMenu.Get(), GamePlay.Get()); }

void PTK_InterfaceController::ReloadGamePlay() { ToggleGameObjects(GamePlay.Get(), GamePlay.Get()); }

void PTK_InterfaceController::Update() {
    if (!IsRegistered() || !skybox) return;
    DriftSky(Engine::Time::DeltaTime());
}

void PTK_InterfaceController::DriftSky(float deltaTime) {
    // The frame that starts a blend resets the timer without counting its own time. With an
    // interval of 10 and frames of 0.5 s, twenty frames fill the timer and the twenty-first picks
    // the colour. The first blend therefore comes only after a full interval.
    if (skyboxTimer < skyboxColorInterval) {
        skyboxTimer += deltaTime;
    } else {
        skyboxTimer = 0;
        // Starts from the colour now on the material, not the previous target, so a blend cut
        // short continues without a jump.
        lerpStartColor = skybox->GetColor(SkyColorProperty);
        lerpEndColor = FromHsv(Engine::Random::Value(), Engine::Random::Value(), Engine::Random::Value());
        lerpingColor = true;
        // A new blend starts from its beginning even when the previous one has not quite
        // finished (interval and blend length are equal by default); carrying the old progress
        // over would make the sky jump straight to the new colour.
        lerpTimer = 0;
    }
    if (lerpingColor) {
        lerpTimer += deltaTime * colorLerpSpeed;
        // The colour is written before the end test, so the last step still reaches the material.
        // At the default speed, frames of 0.5 s add 0.05 each, about twenty frames for a blend.
        skybox->SetColor(SkyColorProperty, Color::Lerp(lerpStartColor, lerpEndColor, lerpTimer));
        if (lerpTimer >= 1) {
            lerpingColor = false;
            lerpTimer = 0;
        }
    }
}

void PTK_InterfaceController::OnDisable() {
    // A second controller never read startColor, so it must not write it back. The timers and
    // blend ends are left as they are, so a controller enabled again goes on with the blend it was
    // in.
    if (IsRegistered() && skybox) skybox->SetColor(SkyColorProperty, startColor);
}
