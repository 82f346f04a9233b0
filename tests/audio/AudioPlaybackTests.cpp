// Voices without a device: playing state and positions on real time, pause, one-shots,
// resampling and channel layouts in the mix, and the pool's lifetime rules.
#include "AudioTestSupport.h"

#include "engine/Audio/AudioVoice.h"

using namespace Engine;
using namespace AudioTest;

namespace {

// Exercises voices with no audio device, so the test alone decides when sound advances. RunFrames
// steps the fixture's virtual clock by 20 ms a frame and moves playback on through the Input
// hooks, while Render pulls mixed samples directly and moves positions too. A test installs
// headless output first, gives a voice a clip and plays it, then steps or renders a known amount
// and compares positions or samples. HalfSecondClip lasts 25 such frames, and the frame counts
// below build on that; tests of mixed values use short clips of known samples instead.
class AudioPlayback : public AudioFixture {
protected:
    // A 0.5 s mono tone at 22050 Hz, written as a WAV file and loaded back.
    std::shared_ptr<AudioClip> HalfSecondClip() {
        std::string path = temp.File("Tone.wav");
        WriteFile(path, MakeWav({1, 22050, 16, 1, false}, Sine(440, 0.5f, 0.5f, 22050)));
        auto clip = AudioClip::LoadFile(path);
        EXPECT_NE(clip, nullptr);
        // Sine rounds 0.5 * 22050 to 11025 samples, so the length comes out as half a second with
        // no rounding loss.
        EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
        return clip;
    }

    TempFolder temp;
};

// One clip frame, about 0.045 ms. That is far below the 20 ms step, so a position that is off by a
// whole engine frame still fails.
constexpr float frameTolerance = 1.0f / 22050;

}  // namespace

TEST_F(AudioPlayback, ANonLoopingClipPlaysUntilItsLengthOfRealTimeHasPassed) {
    InstallHeadless(48000, 2);  // another rate than the clip's: positions still land exactly
    AudioVoice voice;
    voice.SetClip(HalfSecondClip());
    voice.Play();
    EXPECT_TRUE(voice.IsPlaying());

    // 24 * 0.02 = 0.48 s, one step short of the end; the 25th frame reaches 0.5 s, where the voice
    // stops and its position goes back to zero.
    RunFrames(24);
    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_NEAR(voice.Time(), 0.48f, frameTolerance);

    RunFrames(1);
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.Time(), 0.0f);
}

TEST_F(AudioPlayback, ALoopingClipKeepsPlayingAndItsTimeWraps) {
    InstallHeadless();
    AudioVoice voice;
    voice.SetClip(HalfSecondClip());
    voice.SetLoop(true);
    voice.Play();

    // 65 * 0.02 = 1.3 s, which is two full passes of 0.5 s plus 0.3 s into the third.
    RunFrames(65);

    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_NEAR(voice.Time(), 0.3f, frameTolerance);
}

TEST_F(AudioPlayback, PauseHoldsThePositionAndUnPauseContinuesFromIt) {
    InstallHeadless();
    AudioVoice voice;
    voice.SetClip(HalfSecondClip());
    voice.Play();
    RunFrames(10);

    voice.Pause();
    RunFrames(20);
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_TRUE(voice.IsPaused());
    EXPECT_NEAR(voice.Time(), 0.2f, frameTolerance);

    voice.UnPause();
    RunFrames(10);
    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_NEAR(voice.Time(), 0.4f, frameTolerance);
    // Only unpaused frames count: 10 + 10 + 5 = 25 frames make up the 0.5 s, and the 20 paused
    // ones add nothing.
    RunFrames(5);
    EXPECT_FALSE(voice.IsPlaying());
}

TEST_F(AudioPlayback, PlayResumesAPausedVoiceAndRestartsAPlayingOne) {
    InstallHeadless();
    AudioVoice voice;
    voice.SetClip(HalfSecondClip());
    voice.Play();
    RunFrames(10);
    voice.Pause();

    voice.Play();
    EXPECT_NEAR(voice.Time(), 0.2f, frameTolerance);
    EXPECT_TRUE(voice.IsPlaying());

    // The voice is playing again here, so this second call rewinds to zero where the one before
    // kept 0.2 s.
    voice.Play();
    EXPECT_EQ(voice.Time(), 0.0f);
    EXPECT_TRUE(voice.IsPlaying());
}

TEST_F(AudioPlayback, SetTimeMovesThePositionAndPlayStartsFromIt) {
    InstallHeadless();
    AudioVoice voice;
    voice.SetClip(HalfSecondClip());

    voice.SetTime(0.3f);
    EXPECT_NEAR(voice.Time(), 0.3f, frameTolerance);
    voice.Play();
    // From 0.3 s, nine frames lead to 0.48 s and the tenth to the end at 0.5 s.
    RunFrames(9);
    EXPECT_TRUE(voice.IsPlaying());
    RunFrames(1);
    EXPECT_FALSE(voice.IsPlaying());

    voice.SetTime(10.0f);  // past the end: held inside the clip
    EXPECT_LT(voice.Time(), 0.5f);
}

TEST_F(AudioPlayback, StopRewindsTheClipAndEndsItsOneShots) {
    InstallHeadless();
    auto clip = HalfSecondClip();
    AudioVoice voice;
    voice.SetClip(clip);
    voice.Play();
    voice.PlayOneShot(clip);
    RunFrames(5);

    voice.Stop();

    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.Time(), 0.0f);
    // Render fills its buffer with -9 before mixing, so zeros here mean that silence was really
    // written. A one-shot that outlived Stop would show up as non-zero samples.
    std::vector<float> out = Render(512);
    EXPECT_EQ(out, std::vector<float>(512, 0.0f));
}

TEST_F(AudioPlayback, TheGlobalPauseHoldsEveryVoiceAndSilencesTheOutput) {
    InstallHeadless();
    AudioVoice first, second;
    first.SetClip(HalfSecondClip());
    second.SetClip(first.Clip());
    second.SetLoop(true);
    first.Play();
    second.Play();
    RunFrames(5);

    Audio::SetPaused(true);
    // One second, twice the clip's length: without the hold, the non-looping voice would have
    // ended and the looping one wrapped.
    RunFrames(50);
    std::vector<float> out = Render(512);

    EXPECT_EQ(out, std::vector<float>(512, 0.0f));
    EXPECT_TRUE(first.IsPlaying());  // held, not stopped: nothing restarts on resume
    EXPECT_NEAR(first.Time(), 0.1f, frameTolerance);
    EXPECT_NEAR(second.Time(), 0.1f, frameTolerance);

    Audio::SetPaused(false);
    RunFrames(5);
    EXPECT_NEAR(first.Time(), 0.2f, frameTolerance);
}

TEST_F(AudioPlayback, PlaybackFollowsRealTimeWhateverTheGamesTimeScale) {
    InstallHeadless();
    Time::SetTimeScale(0.0f);
    AudioVoice voice;
    voice.SetClip(HalfSecondClip());
    voice.Play();

    // RunFrames hands the hooks the unscaled delta, so 25 frames still amount to 0.5 s at a time
    // scale of zero.
    RunFrames(25);

    EXPECT_FALSE(voice.IsPlaying());
}

TEST_F(AudioPlayback, AOneShotLayersOnTopWithoutDisturbingTheMainClip) {
    // Output rate and channel count match the clips', so one output frame is one clip frame and
    // sample indexes can be compared directly.
    InstallHeadless(22050, 1);
    AudioVoice voice;
    voice.SetClip(ConstantClip(0.25f, 1000));
    voice.SetLoop(true);
    voice.SetVolume(0.8f);
    voice.Play();
    Render(100);

    voice.PlayOneShot(ConstantClip(0.5f, 50), 0.5f);
    std::vector<float> out = Render(100);

    // Voice volume scales the main clip and the one-shot alike, and the one-shot has its own
    // factor on top: 0.8 * (0.25 + 0.25) = 0.4 while both sound, then 0.8 * 0.25 = 0.2.
    for (int i = 0; i < 50; ++i) ASSERT_NEAR(out[i], 0.8f * (0.25f + 0.5f * 0.5f), 1e-6f) << i;
    for (int i = 50; i < 100; ++i) ASSERT_NEAR(out[i], 0.8f * 0.25f, 1e-6f) << i;
    // Two renders of 100 frames moved the main clip by 200; the one-shot's 50 frames do not count
    // towards the position.
    EXPECT_NEAR(voice.Time(), 200.0f / 22050, 1e-6f);
    EXPECT_TRUE(voice.IsPlaying());
}

TEST_F(AudioPlayback, OneShotsOverlapEachOther) {
    InstallHeadless(22050, 1);
    AudioVoice voice;
    auto click = ConstantClip(0.125f, 100);

    voice.PlayOneShot(click);
    Render(50);
    voice.PlayOneShot(click);
    // The first click has 50 of its 100 frames left, so those add up to 0.25 before the second
    // click goes on alone at 0.125.
    std::vector<float> out = Render(100);

    for (int i = 0; i < 50; ++i) ASSERT_NEAR(out[i], 0.25f, 1e-6f) << i;
    for (int i = 50; i < 100; ++i) ASSERT_NEAR(out[i], 0.125f, 1e-6f) << i;
}

TEST_F(AudioPlayback, AOneShotOnAVoiceWithoutAClipPlaysUntilItEnds) {
    InstallHeadless();
    AudioVoice voice;
    // 2205 / 22050 = 0.1 s, which is five engine frames. The position stays at zero because it
    // belongs to the main clip, and there is none.
    voice.PlayOneShot(ConstantClip(0.5f, 2205));  // 0.1 s

    EXPECT_TRUE(voice.IsPlaying());
    RunFrames(4);
    EXPECT_TRUE(voice.IsPlaying());
    RunFrames(1);
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.Time(), 0.0f);
}

TEST_F(AudioPlayback, PausingAVoiceHoldsItsOneShotsToo) {
    InstallHeadless(22050, 1);
    AudioVoice voice;
    voice.PlayOneShot(ConstantClip(0.5f, 100));
    Render(40);

    voice.Pause();
    EXPECT_EQ(Render(100), std::vector<float>(100, 0.0f));
    voice.UnPause();
    // 40 of the 100 frames were heard before the pause, so exactly 60 must remain, followed by
    // silence.
    std::vector<float> out = Render(100);

    for (int i = 0; i < 60; ++i) ASSERT_EQ(out[i], 0.5f) << i;
    for (int i = 60; i < 100; ++i) ASSERT_EQ(out[i], 0.0f) << i;
}

namespace {

struct LayoutCase {
    const char* label;
    int clipRate, clipChannels, outputRate, outputChannels;
    std::vector<float> clip, expected;  // interleaved
};

class MixLayouts : public AudioFixture, public ::testing::WithParamInterface<LayoutCase> {};

}  // namespace

TEST_P(MixLayouts, ConvertRateAndChannelsAsTheyMix) {
    const LayoutCase& c = GetParam();
    InstallHeadless(c.outputRate, c.outputChannels);
    AudioVoice voice;
    voice.SetClip(AudioClip::FromSamples(c.label, c.clipChannels, c.clipRate, c.clip));
    voice.Play();

    // The expected list is interleaved, so dividing by the channel count gives the frames to
    // render: six stereo values make three frames.
    std::vector<float> out = Render(static_cast<int>(c.expected.size()) / c.outputChannels);

    ASSERT_EQ(out.size(), c.expected.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << "value " << i;
    // The expected values run past the clip's end into silence in all five cases, so the voice
    // must have finished by now.
    EXPECT_FALSE(voice.IsPlaying());
}

// Upsampling moves half a clip frame per output frame, and past the last clip frame it holds that
// value, hence 0.6 twice. Downsampling moves two, picking frames 0, 2 and 4. Mono is copied to
// both stereo channels, and stereo becomes mono by averaging: (0.2 + 0.4) / 2 = 0.3.
INSTANTIATE_TEST_SUITE_P(
    AudioPlayback, MixLayouts,
    ::testing::Values(
        // Half the output rate: every other output frame lies halfway between two clip frames.
        LayoutCase{"upsampled", 11025, 1, 22050, 1, {0.0f, 0.2f, 0.4f, 0.6f},
                   {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.6f, 0.0f, 0.0f}},
        LayoutCase{"downsampled", 44100, 1, 22050, 1, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, {0.0f, 0.2f, 0.4f, 0.0f}},
        LayoutCase{"mono_to_stereo", 22050, 1, 22050, 2, {0.1f, -0.2f}, {0.1f, 0.1f, -0.2f, -0.2f, 0.0f, 0.0f}},
        LayoutCase{"stereo_to_mono", 22050, 2, 22050, 1, {0.2f, 0.4f, -0.6f, 0.2f}, {0.3f, -0.2f, 0.0f}},
        LayoutCase{"stereo_to_stereo", 22050, 2, 22050, 2, {0.2f, 0.4f, -0.6f, 0.2f},
                   {0.2f, 0.4f, -0.6f, 0.2f, 0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AudioPlayback, TheMixIsClampedToFullScale) {
    InstallHeadless(22050, 1);
    AudioVoice up, more, down;
    up.SetClip(ConstantClip(0.75f, 10));
    more.SetClip(ConstantClip(0.75f, 10));
    up.Play();
    more.Play();
    // 0.75 + 0.75 = 1.5 is cut to 1. These ten frames also use up both clips, so neither voice
    // leaks into the negative half below.
    EXPECT_EQ(Render(10), std::vector<float>(10, 1.0f));

    down.SetClip(ConstantClip(-0.75f, 10));
    down.PlayOneShot(down.Clip());
    down.Play();
    EXPECT_EQ(Render(10), std::vector<float>(10, -1.0f));
}

TEST_F(AudioPlayback, PlayWithoutAClipOrWithAnEmptyOneStaysStopped) {
    InstallHeadless();
    AudioVoice none, empty;
    empty.SetClip(AudioClip::FromSamples("empty", 1, 22050, {}));

    none.Play();
    empty.Play();
    // Looping is tried as well because a clip of zero length has no end to wrap from; Play must
    // still refuse to start it.
    empty.SetLoop(true);
    empty.Play();
    RunFrames(3);

    EXPECT_FALSE(none.IsPlaying());
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_EQ(Render(16), std::vector<float>(16, 0.0f));
}

TEST_F(AudioPlayback, DestroyingAVoiceSilencesItAndMovingOneKeepsItsSound) {
    InstallHeadless(22050, 1);
    AudioVoice kept;
    {
        AudioVoice voice;
        voice.SetClip(ConstantClip(0.5f, 1000));
        voice.SetLoop(true);
        voice.PlayOneShot(ConstantClip(0.25f, 1000));
        voice.Play();
        // The moved-from voice is destroyed at the brace, which must not end the sound now owned
        // by kept. Main clip and one-shot both carry over: 0.5 + 0.25 = 0.75.
        kept = std::move(voice);
    }
    EXPECT_TRUE(kept.IsPlaying());
    EXPECT_EQ(Render(8), std::vector<float>(8, 0.75f));

    // Assigning a fresh voice over a playing one has to release the old sound, so the playing
    // count drops to zero.
    kept = AudioVoice();
    EXPECT_EQ(Render(8), std::vector<float>(8, 0.0f));
    EXPECT_EQ(Audio::PlayingVoiceCount(), 0);
}

TEST_F(AudioPlayback, AVoiceFromBeforeShutdownTakesAFreshSlotWithItsSettings) {
    InstallHeadless(22050, 1);
    AudioVoice voice;
    voice.SetClip(ConstantClip(0.5f, 100));
    voice.SetLoop(true);
    voice.SetVolume(0.5f);
    voice.Play();

    Audio::Shutdown();
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(Audio::PlayingVoiceCount(), 0);

    InstallHeadless(22050, 1);
    voice.Play();
    // 300 frames are three passes of the 100-frame clip at 0.5 * 0.5 = 0.25, so clip, loop flag
    // and volume all outlived the shutdown.
    EXPECT_EQ(Render(300), std::vector<float>(300, 0.25f));
    EXPECT_TRUE(voice.IsPlaying());
}

TEST_F(AudioPlayback, TheEngineResetPhaseClearsAudioAndAFreshInstallAdvancesOnce) {
    InstallHeadless();
    auto clip = HalfSecondClip();
    AudioVoice voice;
    voice.SetClip(clip);
    voice.Play();

    FrameHooks::Run(FramePhase::Reset, 0.0f);
    EXPECT_FALSE(Audio::IsInstalled());
    EXPECT_FALSE(voice.IsPlaying());

    InstallHeadless();
    voice.Play();
    // Were playback advanced twice per frame after the second install, the position would read 0.4
    // s instead of 0.2 s.
    RunFrames(10);
    EXPECT_NEAR(voice.Time(), 0.2f, frameTolerance);
}

TEST_F(AudioPlayback, WhenEveryVoiceIsTakenANewOneStaysSilentWithOneWarning) {
    InstallHeadless(22050, 1);
    auto clip = ConstantClip(0.001f, 100);
    // As many voices as the pool holds. No frame is stepped or rendered in this test, so the short
    // clips cannot run out and free a slot.
    std::vector<AudioVoice> voices(1024);
    for (auto& v : voices) {
        v.SetClip(clip);
        v.Play();
    }
    LogCapture log;
    AudioVoice extra, another;

    extra.SetClip(ConstantClip(0.5f, 100));
    extra.Play();
    another.Play();

    EXPECT_FALSE(extra.IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning, "voices are in use"), 1);
    EXPECT_EQ(Audio::PlayingVoiceCount(), 1024);
    voices.pop_back();  // a freed slot goes to the next voice that asks
    extra.Play();
    EXPECT_TRUE(extra.IsPlaying());
}
