/*
 * Drives one PTK_SFXController through engine frames and judges it by its two audio sources, by
 * the mixer's MusicVolume and SFXVolume parameters and, in one test, by the rendered samples.
 * Tests that use a controller build a TestEngine first and then let StartController or
 * SpawnController create the controller in it. BGAudioSource carries the loops and SFXAudioSource
 * the short sounds, so clip, volume and position can be checked apart. Saved volumes travel from
 * the save file through the SaveData record to the mixer. Tests move time on by stepping the
 * engine or rendering the mix, then compare playback positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "AudioFlowSupport.h"
#include "Portico/GameManager.h"
#include "engine/Scene/SceneManager.h"

using namespace AudioFlow;
using Engine::TestEngine;
using HalvaneInteractive::Portico::PTK_SaveSystem;
using HalvaneInteractive::Portico::SaveData;
using HalvaneInteractive::Portico::SoundType;

namespace {

// Writes a save file holding these volumes and forgets the record, as if the application had
// been closed after saving them.
void SaveVolumesForNextStart(float music, float sound) {
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->MusicVolume = music;
    SaveData::Instance->SFXVolume = sound;
    PTK_SaveSystem::SaveProgress();
    // With the record gone, the volumes can reach the next controller only through the file. If it
    // stayed, a start that never read the file could still pass.
    SaveData::Instance.reset();
}

}  // namespace

// Instance() must keep naming the first controller while the loaded scene brings a controller
// object of its own. The music is started before the load so that an interruption would show.
TEST(AudioController, TheFirstControllerStaysInChargeAcrossASceneLoadAndTheNextScenesCopyDestroysItself) {
    TestEngine engine;
    PTK_SFXController* first = StartController(engine);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(PTK_SFXController::Instance(), first);
    first->PlayMusicLoop(SoundType::MenusMusic);

    Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR);
    Engine::SceneManager::LoadScene("NextScreen");
    // The load and the removal of the second controller get two frames to finish before anything
    // is checked.
    engine.StepFrames(2);

    // Without this guard the checks below would also pass if no scene had been loaded, because
    // then there would be no second controller at all.
    ASSERT_EQ(Engine::SceneManager::ActiveSceneName(), "NextScreen");
    EXPECT_EQ(PTK_SFXController::Instance(), first);
    EXPECT_TRUE(first->IsAlive());
    EXPECT_EQ(Engine::GameObject::Find("Second AudioController"), nullptr);
    EXPECT_TRUE(first->BGAudioSource->IsPlaying()) << "the menu loop goes on through the load";
    EXPECT_TRUE(GameManager::Instance().IsSFXControllerAvailable());
}

TEST(AudioController, TheInstanceIsEmptyOnceTheControllerIsDestroyed) {
    TestEngine engine;
    PTK_SFXController* sfx = StartController(engine);
    ASSERT_NE(sfx, nullptr);
    // No frame is stepped after Destroy, so the instance has to be empty as soon as the call
    // returns.
    Engine::Destroy(&sfx->GetGameObject());
    EXPECT_EQ(PTK_SFXController::Instance(), nullptr);
    EXPECT_FALSE(GameManager::Instance().IsSFXControllerAvailable());
}

// A linear volume in the save file and the mixer level it must lead to, which is 20 * log10(saved)
// with a floor of -80 dB. For example 0.5 gives -6.0206 and 0 gives the floor.
struct SavedVolumeCase {
    float saved;
    float decibels;
};

// GoogleTest finds this overload by argument lookup and uses it to name a failing case by its
// values instead of its raw bytes.
void PrintTo(const SavedVolumeCase& c, std::ostream* os) { *os << "saved " << c.saved << " -> " << c.decibels << " dB"; }

class AudioControllerSavedVolumes : public ::testing::TestWithParam<SavedVolumeCase> {};

TEST_P(AudioControllerSavedVolumes, OnItsFirstFrameTheControllerGivesTheMixerTheSavedVolumes) {
    TestEngine engine;
    const SavedVolumeCase c = GetParam();
    // The sound volume is the complement of the music volume, so swapped values are noticed: 0.3
    // for music goes with 0.7 for sound. The 0.5 case cannot tell the two apart; the other three
    // can.
    SaveVolumesForNextStart(c.saved, 1.0f - c.saved);
    // SpawnController is used here because the test has to look at the mixer before the first
    // frame has run.
    PTK_SFXController* sfx = SpawnController();
    ASSERT_NE(sfx, nullptr);
    EXPECT_NEAR(MixerDecibels("MusicVolume"), 0.0f, 1e-6) << "nothing is applied before the first frame";

    engine.StepFrames(1);

    ASSERT_NE(SaveData::Instance, nullptr);
    EXPECT_FLOAT_EQ(SaveData::Instance->MusicVolume, c.saved);
    EXPECT_NEAR(MixerDecibels("MusicVolume"), c.decibels, 0.01);
    EXPECT_NEAR(MixerDecibels("SFXVolume"), PTK_SFXController::VolumeToDecibels(1.0f - c.saved), 0.01);
    // The controller waits for OnGameInitialized to apply the volumes. A handler left behind would
    // be called again by a later event and would outlive its purpose.
    EXPECT_EQ(GameManager::Instance().OnGameInitialized.Count(), 0u) << "the subscription served once";
}

INSTANTIATE_TEST_SUITE_P(Volumes, AudioControllerSavedVolumes,
                         ::testing::Values(SavedVolumeCase{1.0f, 0.0f}, SavedVolumeCase{0.5f, -6.0206f},
                                           SavedVolumeCase{0.3f, -10.4576f}, SavedVolumeCase{0.0f, -80.0f}));

TEST(AudioController, AFirstStartWithoutASaveFileLeavesBothVolumesAtFullLevel) {
    TestEngine engine;
    // Both parameters start away from 0 dB, so finding them at 0 afterwards proves that the start
    // wrote them.
    Engine::Audio::Mixer().SetFloat("MusicVolume", -30);
    Engine::Audio::Mixer().SetFloat("SFXVolume", -30);
    StartController(engine);
    EXPECT_NEAR(MixerDecibels("MusicVolume"), 0.0f, 1e-6);
    EXPECT_NEAR(MixerDecibels("SFXVolume"), 0.0f, 1e-6);
    EXPECT_TRUE(Engine::Storage::Exists(PTK_SaveSystem::GetSavePath()));
}

TEST(AudioController, LinearVolumesBecomeMixerDecibelsWithSilenceAtTheBottom) {
    struct Case {
        float volume;
        float decibels;
    };
    // The edges matter most here. 0.0001 is exactly -80 dB, while 0.00001 would be -100 and is
    // held at -80. Zero and negative volumes, which have no usable logarithm, also give -80. 1.5
    // would be about +3.5 dB and is held at 0, and NaN ends at 0 as well.
    const Case cases[] = {
        {1.0f, 0.0f},       {0.5f, -6.0206f},    {0.1f, -20.0f},   {0.01f, -40.0f},
        {0.0001f, -80.0f},  {0.00001f, -80.0f},  {0.0f, -80.0f},   {-0.5f, -80.0f},
        {1.5f, 0.0f},       {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PTK_SFXController::VolumeToDecibels(c.volume), c.decibels, 1e-3) << "volume " << c.volume;
}

// Both parameters are read after each call, so a setter that also moved the other one would be
// caught in either direction.
TEST(AudioController, SetMusicVolumeAndSetSFXVolumeMoveOnlyTheirOwnMixerParameter) {
    TestEngine engine;
    PTK_SFXController* sfx = StartController(engine);
    sfx->SetMusicVolume(0.25f);
    EXPECT_NEAR(MixerDecibels("MusicVolume"), Decibels(0.25f), 1e-3);
    EXPECT_NEAR(MixerDecibels("SFXVolume"), 0.0f, 1e-6);
    sfx->SetSFXVolume(0.0f);
    EXPECT_NEAR(MixerDecibels("SFXVolume"), -80.0f, 1e-6);
    EXPECT_NEAR(MixerDecibels("MusicVolume"), Decibels(0.25f), 1e-3);
    // A plain conversion of -80 dB would be a gain of 0.0001, which this tolerance rejects. The
    // mixer has to treat the bottom of the range as real silence.
    EXPECT_NEAR(Engine::Audio::Mixer().GroupGain(Engine::Audio::Mixer().FindGroup("SFX")), 0.0f, 1e-6)
        << "a zero volume silences the sound group";
}

TEST(AudioController, LoadDefaultVolumesPutsTheStoredVolumesBackInTheMixer) {
    TestEngine engine;
    PTK_SFXController* sfx = StartController(engine);
    // The record is changed in memory without saving, and the setters then pull the mixer to
    // silence. LoadDefaultVolumes can bring back 0.4 and 0.9 only if it reads this record and the
    // setters left it alone.
    SaveData::Instance->MusicVolume = 0.4f;
    SaveData::Instance->SFXVolume = 0.9f;
    sfx->SetMusicVolume(0.0f);
    sfx->SetSFXVolume(0.0f);
    sfx->LoadDefaultVolumes();
    EXPECT_NEAR(MixerDecibels("MusicVolume"), Decibels(0.4f), 1e-3);
    EXPECT_NEAR(MixerDecibels("SFXVolume"), Decibels(0.9f), 1e-3);
}

// Initialized is the flag of the menu loop: starting the loop sets it and StopMusicLoop clears it.
// While it is set and the loop plays, another request must change neither position nor volume.
TEST(AudioController, TheMenuLoopStartsOnceAtItsVolumeAndAgainOnlyAfterItWasStopped) {
    TestEngine engine;
    PTK_SFXController* sfx = StartController(engine);
    Engine::AudioSource& music = *sfx->BGAudioSource;
    sfx->MenusMusicVolume = 0.7f;
    // The source gets a volume other than MenusMusicVolume, so the later 0.7 must come from
    // PlayMusicLoop.
    music.SetVolume(0.3f);

    sfx->PlayMusicLoop(SoundType::MenusMusic);
    EXPECT_TRUE(sfx->Initialized);
    EXPECT_EQ(music.clip, sfx->MenusMusic);
    EXPECT_FLOAT_EQ(music.volume, sfx->MenusMusicVolume);
    EXPECT_TRUE(music.IsPlaying());

    // One second moves the position well away from zero. A restart would bring it back near 0 and
    // fail the comparison with the noted position.
    engine.StepSeconds(1.0);
    const float position = music.Time();
    ASSERT_GT(position, 0.5f);
    music.SetVolume(0.2f);
    sfx->PlayMusicLoop(SoundType::MenusMusic);
    EXPECT_GE(music.Time(), position) << "the loop that plays is not restarted";
    EXPECT_FLOAT_EQ(music.volume, 0.2f) << "nor is its volume reset";

    sfx->StopMusicLoop();
    EXPECT_FALSE(sfx->Initialized);
    EXPECT_FALSE(music.IsPlaying());

    sfx->PlayMusicLoop(SoundType::MenusMusic);
    EXPECT_TRUE(sfx->Initialized);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FLOAT_EQ(music.volume, sfx->MenusMusicVolume);
    EXPECT_LT(music.Time(), 0.05f);
}

// Starting the gameplay loop swaps the clip and nothing else. Initialized therefore does not tell
// which clip is playing: it is still true here while GamePlayMusic runs.
TEST(AudioController, TheGameplayLoopStartsDirectlyWithoutTouchingTheVolumeOrTheMenuFlag) {
    TestEngine engine;
    PTK_SFXController* sfx = StartController(engine);
    Engine::AudioSource& music = *sfx->BGAudioSource;
    sfx->PlayMusicLoop(SoundType::MenusMusic);
    music.SetVolume(0.35f);

    sfx->PlayMusicLoop(SoundType::GamePlayMusic);

    EXPECT_EQ(music.clip, sfx->GamePlayMusic);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FLOAT_EQ(music.volume, 0.35f);
    EXPECT_TRUE(sfx->Initialized);
}

TEST(AudioController, PlayMusicLoopIgnoresTypesThatAreNoMusicLoop) {
    TestEngine engine;
    PTK_SFXController* sfx = StartController(engine);
    Engine::AudioSource& music = *sfx->BGAudioSource;
    // One controller serves all the passes, so the channel must still be empty after every type
    // tried before. The value 42 stands for a number that is no enumerator.
    for (SoundType type : {SoundType::GameSplash, SoundType::LevelComplete, SoundType::LevelFailed,
                           SoundType::ButtonPressed, SoundType::CountDown, SoundType::VirtualItemPurchased,
                           static_cast<SoundType>(42)}) {
        sfx->PlayMusicLoop(type);
        EXPECT_EQ(music.clip, nullptr) << Engine::EnumName(type);
        EXPECT_FALSE(music.IsPlaying()) << Engine::EnumName(type);
        EXPECT_FALSE(sfx->Initialized) << Engine::EnumName(type);
    }
}

TEST(AudioController, PauseHoldsTheMusicWhereItIsAndResumeGoesOnFromThere) {
    TestEngine engine;
    PTK_SFXController* sfx = StartController(engine);
    Engine::AudioSource& music = *sfx->BGAudioSource;
    sfx->PlayMusicLoop(SoundType::GamePlayMusic);
    engine.StepSeconds(0.5);

    sfx->PauseMusicLoop();
    // The position is read after the pause and must be unchanged a second later. If the clock had
    // run on during the pause, the last check would find about held + 1.5 instead of held + 0.5.
    const float held = music.Time();
    EXPECT_FALSE(music.IsPlaying());
    engine.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(music.Time(), held);

    sfx->ResumMusicLoop();
    EXPECT_TRUE(music.IsPlaying());
    engine.StepSeconds(0.5);
    EXPECT_NEAR(music.Time(), held + 0.5f, 0.05f);
}

// ResumMusicLoop may act only on a paused channel. The test calls it once on a channel that never
// played and once on one that is playing.
TEST(AudioController, ResumeWithoutAPauseChangesNothing) {
    TestEngine engine;
    PTK_SFXController* sfx = StartController(engine);
    Engine::AudioSource& music = *sfx->BGAudioSource;
    sfx->ResumMusicLoop();
    EXPECT_FALSE(music.IsPlaying()) << "a stopped channel stays stopped";
    sfx->PlayMusicLoop(SoundType::GamePlayMusic);
    engine.StepSeconds(0.5);
    const float position = music.Time();
    sfx->ResumMusicLoop();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_GE(music.Time(), position) << "a playing channel is not restarted";
}

TEST(AudioController, EachSoundTypePlaysItsOwnClipOnTheSoundChannel) {
    TestEngine engine;
    PTK_SFXController* sfx = StartController(engine);
    struct Case {
        SoundType type;
        // A pointer to member lets the table name a controller field without needing a controller;
        // sfx->*c.clip reads that field later.
        std::shared_ptr<Engine::AudioClip> PTK_SFXController::*clip;
        const char* file;
    };
    const Case cases[] = {
        {SoundType::GameSplash, &PTK_SFXController::SplashScreen, "SplashJingle"},
        {SoundType::LevelComplete, &PTK_SFXController::LevelComplete, "LevelComplete"},
        {SoundType::LevelFailed, &PTK_SFXController::LevelFailed, "LevelFailed"},
        {SoundType::ButtonPressed, &PTK_SFXController::ButtonPress, "ButtonClick"},
        {SoundType::CountDown, &PTK_SFXController::CountDown, "CountdownBeep"},
        {SoundType::VirtualItemPurchased, &PTK_SFXController::VirtualItemPurchase, "Purchase"},
    };
    Engine::AudioSource& sound = *sfx->SFXAudioSource;
    for (const Case& c : cases) {
        sfx->PlaySingleSFX(c.type);
        // Two null pointers would compare equal in the next check, and the name check dereferences
        // the clip, so the pass must stop here if there is none.
        ASSERT_NE(sound.clip, nullptr) << Engine::EnumName(c.type);
        EXPECT_EQ(sound.clip, sfx->*c.clip) << Engine::EnumName(c.type);
        // The comparison above shows that the right field was used; the name shows that this field
        // holds the right recording.
        EXPECT_EQ(sound.clip->Name(), c.file);
        EXPECT_TRUE(sound.IsPlaying()) << Engine::EnumName(c.type);
        EXPECT_FALSE(sfx->BGAudioSource->IsPlaying()) << "sounds never use the music channel";
    }
}

// The source knows only its newest clip, so the voice count is what reveals a sound still ringing
// out. Two voices mean the old sound plus the click; three would mean that the click was layered
// on itself.
TEST(AudioController, ADifferentSoundLetsTheOnePlayingRingOutAndTheSameSoundStartsOver) {
    TestEngine engine;
    PTK_SFXController* sfx = StartController(engine);
    Engine::AudioSource& sound = *sfx->SFXAudioSource;
    sfx->PlaySingleSFX(SoundType::LevelComplete);
    engine.StepSeconds(0.3);
    ASSERT_GT(sound.Time(), 0.2f);

    sfx->PlaySingleSFX(SoundType::ButtonPressed);
    EXPECT_EQ(sound.clip, sfx->ButtonPress) << "the channel holds the newest sound";
    EXPECT_LT(sound.Time(), 0.02f);
    EXPECT_EQ(Engine::Audio::PlayingVoiceCount(), 2) << "the level-complete sound goes on";

    // The click runs for 0.02 s first. Had the second request been ignored, the position would
    // stay near 0.02 and miss the limit of 0.01.
    engine.StepSeconds(0.02);
    sfx->PlaySingleSFX(SoundType::ButtonPressed);
    EXPECT_LT(sound.Time(), 0.01f) << "the same sound starts over";
    EXPECT_EQ(Engine::Audio::PlayingVoiceCount(), 2) << "and is not layered on itself";

    // Disabling the object has to end the ringing voice too, although the source no longer holds
    // its clip.
    sfx->GetGameObject().SetActive(false);
    EXPECT_EQ(Engine::Audio::PlayingVoiceCount(), 0) << "a disabled controller leaves nothing ringing";
}

namespace {

// The next `seconds` of the mix, interleaved, as the device would receive them.
std::vector<float> Mix(double seconds) {
    const int channels = Engine::Audio::OutputChannels();
    // The cast cuts to whole frames before the channels are multiplied in, so the buffer never
    // ends inside a frame. At 48000 Hz in stereo, 0.5 s gives 24000 frames or 48000 floats.
    std::vector<float> out(static_cast<size_t>(seconds * Engine::Audio::OutputFrequency()) * static_cast<size_t>(channels));
    Engine::Audio::Render(out);
    return out;
}

// Root mean square of the half-open range [from, to), counted in interleaved samples, not frames.
// The range must not be empty, as that divides by zero, and must lie inside the vector. The sum is
// kept in double because many small squares are added up.
float Rms(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return static_cast<float>(std::sqrt(sum / double(to - from)));
}

}  // namespace

TEST(AudioController, ThePurchaseJingleIsHeardWholeUnderTheClicksOfTheSameTap) {
    TestEngine engine;
    PTK_SFXController* sfx = StartController(engine);
    ASSERT_FALSE(Engine::Audio::HasDevice()) << "the test mixes by itself";
    constexpr double Length = 1.0;  // the jingle lasts 0.8 s
    // Renders one sound by itself. The render is longer than the jingle and the source is stopped
    // afterwards, so nothing leaks into the next recording.
    auto alone = [&](SoundType type) {
        sfx->PlaySingleSFX(type);
        std::vector<float> mix = Mix(Length);
        sfx->SFXAudioSource->Stop();
        return mix;
    };
    const std::vector<float> jingle = alone(SoundType::VirtualItemPurchased);
    const std::vector<float> click = alone(SoundType::ButtonPressed);

    // What a purchase plays in one frame: the jingle, then the click of choosing, twice.
    sfx->PlaySingleSFX(SoundType::VirtualItemPurchased);
    sfx->PlaySingleSFX(SoundType::ButtonPressed);
    // The second click replaces the first in the same frame, which is why the expected mix below
    // contains the click once.
    sfx->PlaySingleSFX(SoundType::ButtonPressed);
    const std::vector<float> tap = Mix(Length);

    ASSERT_EQ(tap.size(), jingle.size());
    const size_t perSecond = static_cast<size_t>(Engine::Audio::OutputFrequency() * Engine::Audio::OutputChannels());
    // Measures the jingle between 0.2 s and 0.7 s. If it were silent there, the comparison below
    // could not show that the click left it playing.
    ASSERT_GT(Rms(jingle, perSecond / 5, perSecond * 7 / 10), 0.01f) << "the jingle sounds after the click is over";
    size_t worst = 0;
    float worstError = 0;
    for (size_t i = 0; i < tap.size(); ++i) {
        // The sum is limited to the output range before comparing: 0.8 + 0.5 is expected as 1.0,
        // not 1.3.
        const float expected = std::clamp(jingle[i] + click[i], -1.0f, 1.0f);
        // Keeping the largest error yields one message with its time instead of a failure for each
        // differing sample.
        if (std::abs(tap[i] - expected) > worstError) {
            worstError = std::abs(tap[i] - expected);
            worst = i;
        }
    }
    EXPECT_LT(worstError, 1e-4f) << "the mix is the jingle plus one click; worst at " << double(worst) / perSecond << " s";
}

TEST(AudioController, MusicTypesAndUnknownValuesReplayTheSoundChannelsCurrentClip) {
    TestEngine engine;
    PTK_SFXController* sfx = StartController(engine);
    Engine::AudioSource& sound = *sfx->SFXAudioSource;
    for (SoundType type : {SoundType::GamePlayMusic, SoundType::MenusMusic, static_cast<SoundType>(-1),
                           static_cast<SoundType>(8)}) {
        // Every pass loads a known clip again and plays it past 0.2 s, so a position below 0.02 s
        // afterwards can only mean a replay.
        sfx->PlaySingleSFX(SoundType::LevelFailed);
        engine.StepSeconds(0.3);
        ASSERT_GT(sound.Time(), 0.2f);

        sfx->PlaySingleSFX(type);

        EXPECT_EQ(sound.clip, sfx->LevelFailed) << static_cast<int>(type);
        EXPECT_TRUE(sound.IsPlaying()) << static_cast<int>(type);
        EXPECT_LT(sound.Time(), 0.02f) << "played again from the start, " << static_cast<int>(type);
    }
}

// This is the counterpart of the replay: on a fresh controller the sound channel has no clip yet,
// so there is nothing to play again.
TEST(AudioController, WithoutAnyClipAMusicTypeSoundStaysSilentInsteadOfFailing) {
    TestEngine engine;
    PTK_SFXController* sfx = StartController(engine);
    sfx->PlaySingleSFX(SoundType::GamePlayMusic);
    EXPECT_EQ(sfx->SFXAudioSource->clip, nullptr);
    EXPECT_FALSE(sfx->SFXAudioSource->IsPlaying());
}
