// The mixing path and the per-frame calls allocate nothing once warm.
#include "AudioTestSupport.h"

#include "engine/Audio/AudioVoice.h"
#include "engine/Testing/AllocationCounter.h"

using namespace Engine;
using namespace AudioTest;

namespace {
// Plays looping music and short effects through a headless mixer, first to warm everything up and
// then for 200 frames under an allocation counter that must stay at zero. The loop mixes
// rendering, frame updates, one-shots, restarts, pausing and level changes, so the calls a game
// makes while running are covered together.
class AudioAllocation : public AudioFixture {};
}

TEST_F(AudioAllocation, MixingAndPerFrameVoiceCallsAllocateNothingOnceWarm) {
    // Neither clip has this rate, so mixing has to convert both 44100 and 22050 Hz.
    InstallHeadless(48000, 2);
    ASSERT_TRUE(Audio::Mixer().LoadSetupFile(HS_DEFAULT_RESOURCES_DIR "/Audio/MainMixer.json"));
    auto music = AudioClip::FromSamples("music", 2, 44100, std::vector<float>(44100 * 2, 0.1f));
    auto step = AudioClip::FromSamples("step", 1, 22050, std::vector<float>(2000, 0.2f));
    AudioVoice musicVoice, sfxVoice;
    musicVoice.SetClip(music);
    musicVoice.SetLoop(true);
    musicVoice.SetOutputGroup(Audio::Mixer().FindGroup("Music"));
    musicVoice.Play();
    sfxVoice.SetClip(step);
    // Room for 1024 stereo frames, allocated before counting starts.
    std::vector<float> buffer(1024 * 2);
    // Warm: every slot and layer the loop below touches exists once.
    sfxVoice.Play();
    sfxVoice.PlayOneShot(step);
    Audio::Render(buffer);
    RunFrames(1);

    // Created after the warm-up, so first-use allocations are not counted.
    Engine::AllocationCounter counter;
    for (int frame = 0; frame < 200; ++frame) {
        Audio::Render(buffer);
        RunFrames(1);
        sfxVoice.PlayOneShot(step, 0.5f);
        if (frame % 7 == 0) sfxVoice.Play();
        musicVoice.SetVolume(0.5f + 0.002f * static_cast<float>(frame));
        Audio::Mixer().SetFloat("MusicVolume", -0.01f * static_cast<float>(frame));
        // Pauses at frames 0, 50, 100 and 150 and resumes 25 frames later, so rendering runs in
        // both states.
        if (frame % 50 == 0) musicVoice.Pause();
        if (frame % 50 == 25) musicVoice.UnPause();
        (void)musicVoice.IsPlaying();
        (void)musicVoice.Time();
    }

    EXPECT_EQ(counter.Count(), 0u);
}
