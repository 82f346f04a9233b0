/*
 * Builds the audio controller and the settings screen from their templates and reads back what was
 * authored in them: clips, channels, sliders, buttons and labels. The last test goes through
 * ContentLoader with scene JSON instead, then plays one drag and one save to show that the two
 * work together. A TestEngine has to exist before anything is spawned or loaded, and ContentErrors
 * reads that engine's log, so a template that builds but reports a content error still fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AudioFlowSupport.h"
#include "engine/Content/ContentLoader.h"
#include "engine/UI/Text.h"

using namespace AudioFlow;
using Engine::TestEngine;

namespace {

// Counts a line when it has Error level and also contains "content:" anywhere in its text;
// warnings and other errors are left out.
int ContentErrors(const TestEngine& engine) {
    int n = 0;
    for (const auto& line : engine.Logs())
        if (line.level == Engine::LogLevel::Error && line.text.find("content:") != std::string::npos) ++n;
    return n;
}

}  // namespace

TEST(AudioContent, TheEnginesMixerExposesBothVolumeParameters) {
    TestEngine engine;
    EXPECT_TRUE(Engine::Audio::Mixer().HasParameter(PTK_SFXController::MusicVolumeParameter));
    EXPECT_TRUE(Engine::Audio::Mixer().HasParameter(PTK_SFXController::SFXVolumeParameter));
}

// No frame is stepped here, so the controller's Start has not run and the checks see the values as
// authored.
TEST(AudioContent, TheAudioControllerTemplateAuthorsEverySoundAndBothChannels) {
    TestEngine engine;
    PTK_SFXController* sfx = SpawnController();
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(ContentErrors(engine), 0);
    EXPECT_FALSE(engine.LogContains("not authored"));

    struct Clip {
        const std::shared_ptr<Engine::AudioClip>& clip;
        const char* file;
    };
    const Clip clips[] = {{sfx->SplashScreen, "SplashJingle"},     {sfx->MenusMusic, "MenuMusic"},
                          {sfx->GamePlayMusic, "GameplayMusic"},   {sfx->LevelComplete, "LevelComplete"},
                          {sfx->LevelFailed, "LevelFailed"},       {sfx->CountDown, "CountdownBeep"},
                          {sfx->ButtonPress, "ButtonClick"},       {sfx->VirtualItemPurchase, "Purchase"}};
    for (const Clip& c : clips) {
        // Fatal, because the next two checks dereference the clip.
        ASSERT_NE(c.clip, nullptr) << c.file;
        EXPECT_EQ(c.clip->Name(), c.file);
        EXPECT_GT(c.clip->Length(), 0.0f) << c.file;
    }

    ASSERT_NE(sfx->BGAudioSource.Get(), nullptr);
    ASSERT_NE(sfx->SFXAudioSource.Get(), nullptr);
    // A cross fade drives the volume of the music source, so a shared source would fade the
    // effects along with it.
    EXPECT_NE(sfx->BGAudioSource.Get(), sfx->SFXAudioSource.Get());
    EXPECT_TRUE(sfx->BGAudioSource->loop);
    EXPECT_EQ(sfx->BGAudioSource->outputGroup, "Music");
    EXPECT_FALSE(sfx->SFXAudioSource->loop);
    EXPECT_EQ(sfx->SFXAudioSource->outputGroup, "SFX");
    // At zero or below, CrossFadeMusicLoop switches at once and there would be no fade to hear.
    EXPECT_GT(sfx->SoundFadeDuration, 0.0f);
    EXPECT_GT(sfx->MenusMusicVolume, 0.0f);
    EXPECT_LE(sfx->MenusMusicVolume, 1.0f);
    EXPECT_GT(sfx->GamePlayVolume, 0.0f);
    EXPECT_LE(sfx->GamePlayVolume, 1.0f);
}

TEST(AudioContent, TheSettingsScreenTemplateHasTwoLinearSlidersASaveAResetAndACloseButtonAndLabels) {
    TestEngine engine;
    PTK_GameSettings* dialog = SpawnSettingsScreen();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ContentErrors(engine), 0);
    for (Engine::UI::Slider* slider : {dialog->MusicSlider.Get(), dialog->SFXSlider.Get()}) {
        ASSERT_NE(slider, nullptr);
        // The slider value is used as a linear volume: 0.5 gives 20 * log10(0.5), about -6 dB.
        // Whole numbers would leave just 0 and 1 to choose from.
        EXPECT_FLOAT_EQ(slider->MinValue(), 0.0f);
        EXPECT_FLOAT_EQ(slider->MaxValue(), 1.0f);
        EXPECT_FALSE(slider->WholeNumbers());
        EXPECT_NE(slider->HandleRect(), nullptr);
        EXPECT_NE(slider->FillRect(), nullptr);
    }
    EXPECT_NE(dialog->MusicSlider.Get(), dialog->SFXSlider.Get());
    std::vector<Engine::UI::Button*> buttons;
    // SpawnSettingsScreen leaves the screen inactive, so the search must take in inactive objects.
    // The comparison below is of the whole list, so an extra button or another order fails too.
    dialog->GetGameObject().GetComponentsInChildren(buttons, true);
    std::vector<std::string> buttonNames;
    for (auto* b : buttons) buttonNames.push_back(b->GetGameObject().Name());
    EXPECT_EQ(buttonNames, (std::vector<std::string>{"SaveButton", "ResetButton", "CloseButton"}));

    std::vector<Engine::UI::Text*> texts;
    dialog->GetGameObject().GetComponentsInChildren(texts, true);
    std::vector<std::string> words;
    for (auto* t : texts) words.push_back(t->GetText());
    for (const char* expected : {"Settings", "Music", "Sound", "Save", "Reset progress", "Close"})
        EXPECT_NE(std::find(words.begin(), words.end(), expected), words.end()) << expected;

    Open(*dialog);
    EXPECT_FALSE(engine.LogContains("volumes are linear")) << "no range warning for the shipped sliders";
    EXPECT_GT(dialog->MusicSlider->GetWorldRect().width, 0.0f) << "laid out on screen";
}

TEST(AudioContent, TheSceneEntriesBuildALiveControllerAndAClosedSettingsScreenThatOpensOverTheMenu) {
    TestEngine engine;
    // The entries as the play scene carries them: the controller at the root, the settings screen
    // as the main-menu panel's reserved child.
    const Engine::Json scene = Engine::Json::parse(R"({"objects": [
        {"template": "HalvaneInteractive/Portico/AudioController", "name": "AudioController"},
        {"id": 10, "name": "MainMenu",
         "components": [{"type": "Canvas", "fields": {"referenceResolution": [1920, 1080]}}],
         "children": [
           {"template": "HalvaneInteractive/Portico/SettingsScreen", "id": 14, "name": "SettingsScreen",
            "active": false}]}]})");
    ASSERT_TRUE(Engine::ContentLoader::LoadScene(scene, "audioflow scene entries"));
    EXPECT_EQ(ContentErrors(engine), 0);
    // Gives the controller its first frame, in which Start loads the save and the volumes that the
    // dialog works on.
    engine.StepFrames(1);

    PTK_SFXController* sfx = PTK_SFXController::Instance();
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(sfx->GetGameObject().Name(), "AudioController");
    Engine::GameObject* menu = Engine::GameObject::Find("MainMenu");
    ASSERT_NE(menu, nullptr);
    auto* dialog = menu->GetComponentInChildren<PTK_GameSettings>(true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetGameObject().Name(), "SettingsScreen");
    EXPECT_EQ(dialog->GetTransform().Parent(), &menu->GetTransform());
    EXPECT_FALSE(IsOpen(*dialog));

    Open(*dialog);
    Drag(*dialog->MusicSlider, 0.5f);
    // Compared with the slider's own value, not with 0.5, so a small error in the drag does not
    // count against the mixer.
    EXPECT_NEAR(MixerDecibels("MusicVolume"), Decibels(dialog->MusicSlider->Value()), 1e-3);
    Click(SaveButton(*dialog));
    EXPECT_FALSE(IsOpen(*dialog));
    EXPECT_NEAR(ReadSaveFile()["MusicVolume"].get<float>(), 0.5f, 0.01f);
}
