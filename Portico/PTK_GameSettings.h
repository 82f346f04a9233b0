#pragma once
// The settings dialog: a music and a sound volume slider. Moving a slider changes the audible
// volume at once through the audio controller; saving stores both values in the save data and
// closes the dialog; discarding restores the stored values, on the sliders and in the mixer,
// and closes it. The main menu opens it by activating its object; every opening shows the
// stored volumes.
//
// The sliders hold linear volumes and are authored with the range 0 (silent) to 1 (full), the
// range SaveData and PTK_SFXController use. While the component is enabled it binds the
// sliders' change events to SetMusicVolume / SetSFXVolume itself (a slider has no authored
// listeners). The dialog's buttons are bound in content, with PTK_ButtonAction calling the
// registered methods "SaveSettings", "DiscardSettings" and "ResetGame" (the main menu's reset
// question, for the settings screen under the menu: destructive choices belong in the settings,
// not in the corner where a player expects Back).
//
// Without an audio controller the sliders still move and can be saved; nothing is heard.
// Main thread only.
#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"
#include "engine/UI/Slider.h"

class PTK_GameSettings : public Engine::Component {
public:
    // Music volume, 0..1.
    Engine::Handle<Engine::UI::Slider> MusicSlider;
    // Sound volume, 0..1.
    Engine::Handle<Engine::UI::Slider> SFXSlider;

    // Audio controller's music volume := the music slider's value (nothing without a controller).
    void SetMusicVolume();
    // Audio controller's sound volume := the sound slider's value (nothing without a controller).
    void SetSFXVolume();
    // SaveData's MusicVolume and SFXVolume := the sliders' values, writes the save file (even
    // when nothing changed), then deactivates the dialog's object.
    void SaveSettings();
    // Puts the stored volumes back on the sliders and, when there is an audio controller, in
    // the mixer; then deactivates the dialog's object. Nothing is written.
    void DiscardSettings();
    // The "Reset progress" button: asks the main menu this screen belongs to (its nearest
    // PTK_MainMenu above) to ask its reset question; logged and ignored without one.
    void ResetGame();

    // Binds the sliders, then shows the stored volumes on them (which also pushes them to the
    // mixer through the sliders' change events).
    void OnEnable() override;
    // Unbinds the sliders.
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

    static void DescribeFields(Engine::FieldList<PTK_GameSettings>& f);

private:
    // Sliders := SaveData's MusicVolume and SFXVolume; their change events push the values on.
    void LoadStoredValues();
    void OnMusicSliderChanged(float value);
    void OnSFXSliderChanged(float value);
    void Bind();
    void Unbind();
    void WarnAboutSliderRange(const Engine::UI::Slider* slider, const char* field) const;

    // The sliders bound by the last Bind, so Unbind reaches them even if the fields changed.
    Engine::Handle<Engine::UI::Slider> boundMusic;
    Engine::Handle<Engine::UI::Slider> boundSFX;
};
