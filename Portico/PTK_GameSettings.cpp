/*
 * Connects the two volume sliders to the audio controller while the component is enabled, and
 * carries their values to and from the save data. Enabling binds the change events first and then
 * sets the sliders from the save, so the stored volumes reach the controller through the same
 * handlers a player's drag uses. Saving copies slider to save data, discarding copies save data to
 * slider, and both end by deactivating the object. Slider handles and the audio controller are
 * looked up at each use, and a missing one is skipped.
 */
#include "Portico/PTK_GameSettings.h"

#include "Portico/GameManager.h"
#include "Portico/PTK_MainMenu.h"
#include "Portico/PTK_SFXController.h"
#include "Portico/PTK_SaveSystem.h"
#include "Portico/SaveData.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Scene/GameObject.h"

using Engine::UI::Slider;
using HalvaneInteractive::Portico::PTK_SaveSystem;
using HalvaneInteractive::Portico::SaveData;

namespace {

// The dialog can only be opened from the menu, after the game manager has loaded the save; this
// covers a dialog opened some other way (a test scene, a debug path) without losing the choice.
SaveData& StoredData() {
    // InitializeGame must have set SaveData::Instance by the time it returns, because the next
    // line dereferences it.
    if (!SaveData::Instance) GameManager::Instance().InitializeGame();
    return *SaveData::Instance;
}

}  // namespace

void PTK_GameSettings::DescribeFields(Engine::FieldList<PTK_GameSettings>& f) {
    // Authored content refers to members by these strings, so a member can be renamed in C++ as
    // long as its string stays the same.
    f.Field("MusicSlider", &PTK_GameSettings::MusicSlider)
        .Field("SFXSlider", &PTK_GameSettings::SFXSlider)
        .Method("SetMusicVolume", &PTK_GameSettings::SetMusicVolume)
        .Method("SetSFXVolume", &PTK_GameSettings::SetSFXVolume)
        .Method("SaveSettings", &PTK_GameSettings::SaveSettings)
        .Method("DiscardSettings", &PTK_GameSettings::DiscardSettings)
        .Method("ResetGame", &PTK_GameSettings::ResetGame);
}

void PTK_GameSettings::OnEnable() {
    // Binding comes first: LoadStoredValues relies on the change events to pass the values on to
    // the mixer.
    Bind();
    LoadStoredValues();
}

void PTK_GameSettings::OnDisable() { Unbind(); }

void PTK_GameSettings::Bind() {
    // Dropping earlier subscriptions first keeps a repeated Bind from adding the handlers twice.
    Unbind();
    if (Slider* music = MusicSlider.Get()) {
        WarnAboutSliderRange(music, "MusicSlider");
        music->onValueChanged.Add(this, &PTK_GameSettings::OnMusicSliderChanged);
        boundMusic = music;
    } else {
        Engine::Log::Warning("PTK_GameSettings on '", GetGameObject().Name(), "': MusicSlider is not set");
    }
    if (Slider* sound = SFXSlider.Get()) {
        WarnAboutSliderRange(sound, "SFXSlider");
        sound->onValueChanged.Add(this, &PTK_GameSettings::OnSFXSliderChanged);
        boundSFX = sound;
    } else {
        Engine::Log::Warning("PTK_GameSettings on '", GetGameObject().Name(), "': SFXSlider is not set");
    }
}

void PTK_GameSettings::Unbind() {
    // A slider destroyed since Bind gives null here and is skipped. The handles are cleared below,
    // so a second Unbind does nothing.
    if (Slider* music = boundMusic.Get()) music->onValueChanged.Remove(this, &PTK_GameSettings::OnMusicSliderChanged);
    if (Slider* sound = boundSFX.Get()) sound->onValueChanged.Remove(this, &PTK_GameSettings::OnSFXSliderChanged);
    boundMusic.Reset();
    boundSFX.Reset();
}

// Only warns; Bind connects the slider either way. A range inside the limits, such as 0.2 to 0.8,
// passes without a warning.
void PTK_GameSettings::WarnAboutSliderRange(const Slider* slider, const char* field) const {
    // A slider authored in decibels (-80..0) would store values the controller reads as linear.
    if (slider->MinValue() < 0.0f || slider->MaxValue() > 1.0f)
        Engine::Log::Warning("PTK_GameSettings on '", GetGameObject().Name(), "': ", field, " ranges from ",
                             slider->MinValue(), " to ", slider->MaxValue(),
                             "; volumes are linear from 0 to 1");
}

// The event's value is ignored because SetMusicVolume reads the slider itself, which lets content
// call that method without an argument.
void PTK_GameSettings::OnMusicSliderChanged(float) { SetMusicVolume(); }

void PTK_GameSettings::OnSFXSliderChanged(float) { SetSFXVolume(); }

void PTK_GameSettings::SetMusicVolume() {
    PTK_SFXController* controller = PTK_SFXController::Instance();
    Slider* music = MusicSlider.Get();
    if (controller && music) controller->SetMusicVolume(music->Value());
}

void PTK_GameSettings::SetSFXVolume() {
    PTK_SFXController* controller = PTK_SFXController::Instance();
    Slider* sound = SFXSlider.Get();
    if (controller && sound) controller->SetSFXVolume(sound->Value());
}

void PTK_GameSettings::LoadStoredValues() {
    SaveData& stored = StoredData();
    if (Slider* music = MusicSlider.Get()) music->SetValue(stored.MusicVolume);
    if (Slider* sound = SFXSlider.Get()) sound->SetValue(stored.SFXVolume);
}

void PTK_GameSettings::SaveSettings() {
    SaveData& stored = StoredData();
    // A missing slider keeps the stored value rather than overwriting it with a made-up one.
    if (Slider* music = MusicSlider.Get()) stored.MusicVolume = music->Value();
    if (Slider* sound = SFXSlider.Get()) stored.SFXVolume = sound->Value();
    // Written only after both volumes are in the save data, so the file holds the new pair.
    PTK_SaveSystem::SaveProgress();
    GetGameObject().SetActive(false);
}

void PTK_GameSettings::DiscardSettings() {
    // Done while the object is still active: deactivating it first would unbind the handlers that
    // carry these values to the controller.
    LoadStoredValues();
    if (PTK_SFXController* controller = PTK_SFXController::Instance()) controller->LoadDefaultVolumes();
    GetGameObject().SetActive(false);
}

void PTK_GameSettings::ResetGame() {
    // The dialog changes no progress and does not close itself here; what follows is left to the
    // menu.
    if (auto* menu = GetComponentInParent<PTK_MainMenu>())
        menu->ResetGame();
    else
        Engine::Log::Warning("PTK_GameSettings on '", GetGameObject().Name(), "': no main menu above to reset the progress");
}
