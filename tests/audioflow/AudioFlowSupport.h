#pragma once
// Helpers of the audio-flow tests: the shipped audio controller and settings screen built from
// their templates, slider drags and button clicks as a pointer makes them, the mixer's levels,
// and an application restart on the same data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Portico/PTK_GameSettings.h"
#include "Portico/PTK_SFXController.h"
#include "Portico/PTK_SaveSystem.h"
#include "Portico/SaveData.h"
#include "engine/Audio/Audio.h"
#include "engine/Content/Json.h"
#include "engine/Content/Template.h"
#include "engine/Core/Runtime.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Storage/Storage.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/Button.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Slider.h"

namespace AudioFlow {

inline constexpr const char* ControllerTemplate = "HalvaneInteractive/Portico/AudioController";
inline constexpr const char* SettingsTemplate = "HalvaneInteractive/Portico/SettingsScreen";

// The shipped audio controller, instantiated as a scene does; its Start (save data, volumes)
// runs on the next frame.
inline PTK_SFXController* SpawnController() {
    auto t = Engine::Resources::Load<Engine::Template>(ControllerTemplate);
    if (!t) {
        ADD_FAILURE() << "template " << ControllerTemplate << " not found";
        return nullptr;
    }
    Engine::GameObject* root = Engine::Instantiate(*t);
    if (!root) {
        ADD_FAILURE() << "template " << ControllerTemplate << " did not build";
        return nullptr;
    }
    return root->GetComponent<PTK_SFXController>();
}

// The shipped controller after its first frame: it has loaded the save and the volumes.
inline PTK_SFXController* StartController(Engine::TestEngine& engine) {
    PTK_SFXController* sfx = SpawnController();
    engine.StepFrames(1);
    return sfx;
}

// The shipped settings screen, closed, as the main menu leaves it at start.
inline PTK_GameSettings* SpawnSettingsScreen() {
    auto t = Engine::Resources::Load<Engine::Template>(SettingsTemplate);
    if (!t) {
        ADD_FAILURE() << "template " << SettingsTemplate << " not found";
        return nullptr;
    }
    Engine::GameObject* root = Engine::Instantiate(*t);
    if (!root) {
        ADD_FAILURE() << "template " << SettingsTemplate << " did not build";
        return nullptr;
    }
    root->SetActive(false);
    return root->GetComponent<PTK_GameSettings>();
}

// What the main menu's settings button does.
inline void Open(PTK_GameSettings& dialog) { dialog.GetGameObject().SetActive(true); }

inline bool IsOpen(const PTK_GameSettings& dialog) { return dialog.GetGameObject().ActiveInHierarchy(); }

// A finger pressing on the slider's handle and dragging it to `fraction` of the track.
inline void Drag(Engine::UI::Slider& slider, float fraction) {
    Engine::UI::RectTransform* handle = slider.HandleRect();
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(handle->GetTransform().Parent(), nullptr);
    auto* track = handle->GetTransform().Parent()->GetGameObject().GetComponent<Engine::UI::RectTransform>();
    ASSERT_NE(track, nullptr);
    Engine::Rect r = track->GetWorldRect();
    ASSERT_GT(r.width, 0);
    float y = r.y + r.height / 2;
    Engine::UI::PointerEventData e;
    e.pressPosition = e.position = {r.x + r.width * slider.NormalizedValue(), y};
    slider.OnPointerDown(e);
    Engine::Vector2 to{r.x + r.width * fraction, y};
    e.delta = {to.x - e.position.x, 0};
    e.position = to;
    slider.OnDrag(e);
    slider.OnPointerUp(e);
}

// The dialog's button on the object of that name ("SaveButton", "CloseButton").
// Null (and a failure) when there is none.
inline Engine::UI::Button* DialogButton(PTK_GameSettings& dialog, const std::string& name) {
    std::vector<Engine::UI::Button*> buttons;
    dialog.GetGameObject().GetComponentsInChildren(buttons, true);
    for (Engine::UI::Button* b : buttons)
        if (b->GetGameObject().Name() == name) return b;
    ADD_FAILURE() << "the settings screen has no button " << name;
    return nullptr;
}
inline Engine::UI::Button* SaveButton(PTK_GameSettings& dialog) { return DialogButton(dialog, "SaveButton"); }
inline Engine::UI::Button* CloseButton(PTK_GameSettings& dialog) { return DialogButton(dialog, "CloseButton"); }

// A tap on the button.
inline void Click(Engine::UI::Button* button) {
    ASSERT_NE(button, nullptr);
    Engine::UI::PointerEventData e;
    button->OnPointerDown(e);
    button->OnPointerUp(e);
    button->OnPointerClick(e);
}

// The mixer parameter's current level in dB (NaN when the mixer does not expose it).
inline float MixerDecibels(const char* parameter) {
    float db = 0;
    if (!Engine::Audio::Mixer().GetFloat(parameter, db)) return std::nanf("");
    return db;
}

inline float Decibels(float linear) { return 20.0f * std::log10(linear); }

// What the application's next start looks like to the game: every object and static goes, the
// engine comes back on the same persistent data folder.
inline void RestartApplication() {
    Engine::RuntimeOptions options = Engine::Runtime::Options();
    Engine::Runtime::Stop();
    Engine::Runtime::Start(options, Engine::TestProgramStartup());
}

// The save file as it is on disk; a discarded value when it is missing or unreadable.
inline Engine::Json ReadSaveFile() {
    auto text = Engine::Storage::ReadText(HalvaneInteractive::Portico::PTK_SaveSystem::GetSavePath());
    if (!text) return Engine::Json(Engine::Json::value_t::discarded);
    return Engine::Json::parse(*text, nullptr, false);
}

}  // namespace AudioFlow
