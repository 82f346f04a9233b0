/*
 * Drives the settings screen with slider drags and button taps and compares the places where a
 * volume lives: the slider, the mixer, SaveData in memory and the save file. Dragging reaches the
 * mixer at once, saving also stores the value, and closing puts the stored value back.
 * SaveData::Instance is shared by the controller and the dialog and is null until something loads
 * the save, so most tests begin with StartWithStoredVolumes, which brings the four into agreement.
 */
#include <gtest/gtest.h>

#include "AudioFlowSupport.h"
#include "Portico/GameManager.h"
#include "engine/Content/Json.h"

using namespace AudioFlow;
using Engine::TestEngine;
using HalvaneInteractive::Portico::PTK_SaveSystem;
using HalvaneInteractive::Portico::SaveData;

namespace {

// The state after a start with these volumes already saved: controller running, dialog closed.
struct Started {
    PTK_SFXController* sfx = nullptr;
    PTK_GameSettings* dialog = nullptr;
};

// The order matters. The controller's first frame loads the save and so creates
// SaveData::Instance, which the next lines write to. That frame used the earlier volumes, so
// LoadDefaultVolumes has to run again to bring the new ones to the mixer.
Started StartWithStoredVolumes(TestEngine& engine, float music, float sound) {
    Started s;
    s.sfx = StartController(engine);
    SaveData::Instance->MusicVolume = music;
    SaveData::Instance->SFXVolume = sound;
    PTK_SaveSystem::SaveProgress();
    s.sfx->LoadDefaultVolumes();
    s.dialog = SpawnSettingsScreen();
    return s;
}

}  // namespace

TEST(SettingsScreen, OpeningShowsTheStoredVolumesOnTheSliders) {
    TestEngine engine;
    Started s = StartWithStoredVolumes(engine, 0.7f, 0.2f);
    ASSERT_NE(s.dialog, nullptr);
    Open(*s.dialog);
    EXPECT_TRUE(IsOpen(*s.dialog));
    // The two stored volumes differ, so sliders bound to each other's value would fail.
    EXPECT_FLOAT_EQ(s.dialog->MusicSlider->Value(), 0.7f);
    EXPECT_FLOAT_EQ(s.dialog->SFXSlider->Value(), 0.2f);
    EXPECT_NEAR(MixerDecibels("MusicVolume"), Decibels(0.7f), 1e-3);
    EXPECT_NEAR(MixerDecibels("SFXVolume"), Decibels(0.2f), 1e-3);
}

TEST(SettingsScreen, DraggingASliderChangesTheAudibleVolumeAtOnceWithoutSaving) {
    TestEngine engine;
    Started s = StartWithStoredVolumes(engine, 1.0f, 1.0f);
    ASSERT_NE(s.dialog, nullptr);
    Open(*s.dialog);

    Drag(*s.dialog->MusicSlider, 0.25f);
    EXPECT_NEAR(s.dialog->MusicSlider->Value(), 0.25f, 0.01f);
    EXPECT_NEAR(MixerDecibels("MusicVolume"), Decibels(s.dialog->MusicSlider->Value()), 1e-3);
    // The stored 1.0 is 0 dB, so this shows that dragging the music slider left the effects alone.
    EXPECT_NEAR(MixerDecibels("SFXVolume"), 0.0f, 1e-6);

    Drag(*s.dialog->SFXSlider, 0.0f);
    EXPECT_FLOAT_EQ(s.dialog->SFXSlider->Value(), 0.0f);
    // Decibels(0) would be minus infinity, so the expected floor is written out as -80.
    EXPECT_NEAR(MixerDecibels("SFXVolume"), -80.0f, 1e-6) << "the bottom of the slider is silence";

    // Neither the save data in memory nor the file may follow the drag before the save button is
    // pressed.
    EXPECT_FLOAT_EQ(SaveData::Instance->MusicVolume, 1.0f);
    EXPECT_FLOAT_EQ(ReadSaveFile()["MusicVolume"].get<float>(), 1.0f);
}

TEST(SettingsScreen, DraggingTheMusicSliderThenClosingRestoresTheStoredVolumeInTheMixerAndOnTheNextOpening) {
    TestEngine engine;
    Started s = StartWithStoredVolumes(engine, 0.8f, 0.6f);
    ASSERT_NE(s.dialog, nullptr);
    // The text of the whole parsed file, so a change to any stored value would show, not just one
    // to the volumes.
    const std::string fileBefore = ReadSaveFile().dump();
    Open(*s.dialog);
    Drag(*s.dialog->MusicSlider, 0.1f);
    // Makes sure there is something to undo: the mixer is near -20 dB, while the stored 0.8 is
    // about -1.9 dB.
    ASSERT_NEAR(MixerDecibels("MusicVolume"), Decibels(s.dialog->MusicSlider->Value()), 1e-3);

    Click(CloseButton(*s.dialog));

    EXPECT_FALSE(IsOpen(*s.dialog));
    EXPECT_NEAR(MixerDecibels("MusicVolume"), Decibels(0.8f), 1e-3);
    EXPECT_NEAR(MixerDecibels("SFXVolume"), Decibels(0.6f), 1e-3);
    EXPECT_FLOAT_EQ(SaveData::Instance->MusicVolume, 0.8f);
    EXPECT_EQ(ReadSaveFile().dump(), fileBefore) << "discarding writes nothing";

    // The slider was left near 0.1, so opening has to read the stored volume again.
    Open(*s.dialog);
    EXPECT_FLOAT_EQ(s.dialog->MusicSlider->Value(), 0.8f);
    EXPECT_NEAR(MixerDecibels("MusicVolume"), Decibels(0.8f), 1e-3);
}

TEST(SettingsScreen, DraggingBothSlidersThenSavingStoresThemAndTheNextStartAppliesThemToTheMixer) {
    TestEngine engine;
    Started s = StartWithStoredVolumes(engine, 1.0f, 1.0f);
    ASSERT_NE(s.dialog, nullptr);
    Open(*s.dialog);
    Drag(*s.dialog->MusicSlider, 0.3f);
    Drag(*s.dialog->SFXSlider, 0.7f);
    // Copied now, because the restart destroys the dialog and its sliders. The later checks use
    // these exact values rather than 0.3 and 0.7.
    const float music = s.dialog->MusicSlider->Value();
    const float sound = s.dialog->SFXSlider->Value();
    ASSERT_NEAR(music, 0.3f, 0.01f);
    ASSERT_NEAR(sound, 0.7f, 0.01f);

    Click(SaveButton(*s.dialog));

    EXPECT_FALSE(IsOpen(*s.dialog));
    Engine::Json file = ReadSaveFile();
    ASSERT_TRUE(file.is_object());
    EXPECT_FLOAT_EQ(file["MusicVolume"].get<float>(), music);
    EXPECT_FLOAT_EQ(file["SFXVolume"].get<float>(), sound);
    EXPECT_EQ(file["Level"], 1) << "progress is kept";

    // The pointers in s are invalid after this. The two checks that follow show that neither
    // memory nor mixer kept the volumes, so what the next start applies must come from the file.
    RestartApplication();
    ASSERT_EQ(SaveData::Instance, nullptr);
    ASSERT_NEAR(MixerDecibels("MusicVolume"), 0.0f, 1e-6) << "a fresh mixer";
    PTK_SFXController* next = StartController(engine);
    ASSERT_NE(next, nullptr);
    EXPECT_NEAR(MixerDecibels("MusicVolume"), Decibels(music), 1e-3);
    EXPECT_NEAR(MixerDecibels("SFXVolume"), Decibels(sound), 1e-3);
    EXPECT_FALSE(engine.LogContains("Save file modification detected")) << "volumes are outside the digest";

    PTK_GameSettings* dialog = SpawnSettingsScreen();
    ASSERT_NE(dialog, nullptr);
    Open(*dialog);
    EXPECT_FLOAT_EQ(dialog->MusicSlider->Value(), music);
    EXPECT_FLOAT_EQ(dialog->SFXSlider->Value(), sound);
}

TEST(SettingsScreen, SavingWithoutChangesStillWritesTheSaveFile) {
    TestEngine engine;
    Started s = StartWithStoredVolumes(engine, 0.5f, 0.9f);
    ASSERT_NE(s.dialog, nullptr);
    // The file goes, but the volumes in memory stay, so the 0.5 and 0.9 found later were written
    // from there.
    PTK_SaveSystem::DeleteProgress();
    ASSERT_FALSE(Engine::Storage::Exists(PTK_SaveSystem::GetSavePath()));
    Open(*s.dialog);

    Click(SaveButton(*s.dialog));

    EXPECT_FALSE(IsOpen(*s.dialog));
    Engine::Json file = ReadSaveFile();
    ASSERT_TRUE(file.is_object()) << "the file is written again";
    EXPECT_FLOAT_EQ(file["MusicVolume"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(file["SFXVolume"].get<float>(), 0.9f);
    // The stored hash must match one computed afresh from the current save data.
    EXPECT_EQ(file["hashOfSaveData"], PTK_SaveSystem::HashGenerator(PTK_SaveSystem::SaveObjectJSON()));
}

TEST(SettingsScreen, WithoutAnAudioControllerTheSlidersStillMoveAndSaveButNothingIsHeard) {
    TestEngine engine;
    // The game is initialised here without a controller, so the dialog finds no controller
    // instance to pass its volumes to.
    GameManager::Instance().InitializeGame();
    PTK_GameSettings* dialog = SpawnSettingsScreen();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(PTK_SFXController::Instance(), nullptr);
    Open(*dialog);

    Drag(*dialog->MusicSlider, 0.4f);
    Drag(*dialog->SFXSlider, 0.6f);
    EXPECT_NEAR(MixerDecibels("MusicVolume"), 0.0f, 1e-6);
    EXPECT_NEAR(MixerDecibels("SFXVolume"), 0.0f, 1e-6);
    Click(SaveButton(*dialog));

    EXPECT_FALSE(IsOpen(*dialog));
    Engine::Json file = ReadSaveFile();
    EXPECT_NEAR(file["MusicVolume"].get<float>(), 0.4f, 0.01f);
    EXPECT_NEAR(file["SFXVolume"].get<float>(), 0.6f, 0.01f);

    // Closing restores the stored volumes, and that path has to work without a controller as well.
    Open(*dialog);
    Click(CloseButton(*dialog));
    EXPECT_FALSE(IsOpen(*dialog));
}

TEST(SettingsScreen, ADialogOpenedBeforeTheSaveWasLoadedLoadsItRatherThanLosingTheChoice) {
    TestEngine engine;
    // Shows that no one has loaded the save yet, so the instance found after opening is the
    // dialog's doing.
    ASSERT_EQ(SaveData::Instance, nullptr);
    PTK_GameSettings* dialog = SpawnSettingsScreen();
    ASSERT_NE(dialog, nullptr);
    Open(*dialog);
    ASSERT_NE(SaveData::Instance, nullptr);
    EXPECT_FLOAT_EQ(dialog->MusicSlider->Value(), 1.0f);

    Drag(*dialog->MusicSlider, 0.5f);
    Click(SaveButton(*dialog));

    EXPECT_NEAR(ReadSaveFile()["MusicVolume"].get<float>(), 0.5f, 0.01f);
}

TEST(SettingsScreen, OpeningTheDialogAgainAndAgainBindsEachControlOnce) {
    TestEngine engine;
    Started s = StartWithStoredVolumes(engine, 1.0f, 1.0f);
    ASSERT_NE(s.dialog, nullptr);
    // If opening added listeners that closing did not remove, the fourth opening below would leave
    // 4 on each control instead of 1.
    for (int i = 0; i < 3; ++i) {
        Open(*s.dialog);
        Click(CloseButton(*s.dialog));
    }
    Open(*s.dialog);
    EXPECT_EQ(s.dialog->MusicSlider->onValueChanged.ListenerCount(), 1u);
    EXPECT_EQ(s.dialog->SFXSlider->onValueChanged.ListenerCount(), 1u);
    ASSERT_NE(SaveButton(*s.dialog), nullptr);
    ASSERT_NE(CloseButton(*s.dialog), nullptr);
    EXPECT_EQ(SaveButton(*s.dialog)->onClick.ListenerCount(), 1u);
    EXPECT_EQ(CloseButton(*s.dialog)->onClick.ListenerCount(), 1u);

    Click(SaveButton(*s.dialog));
    EXPECT_FALSE(IsOpen(*s.dialog));
    // Set directly, since the screen is closed. A listener still attached would take the mixer to
    // about -14 dB instead of leaving it at 0.
    s.dialog->MusicSlider->SetValue(0.2f);
    EXPECT_NEAR(MixerDecibels("MusicVolume"), 0.0f, 1e-6) << "a closed dialog no longer drives the mixer";
}
