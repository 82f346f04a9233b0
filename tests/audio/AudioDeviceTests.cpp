// The SDL output: falling back when there is no device, the machine's own driver, and the
// disk driver recording what the mixer produced.
#include "AudioTestSupport.h"

#include "engine/Audio/AudioVoice.h"

#include <chrono>
#include <optional>
#include <thread>

using namespace Engine;
using namespace AudioTest;

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    // Puts back what Set recorded. A variable that did not exist before is removed rather than
    // left empty, since the two can mean different things to the program reading them.
    ~ScopedEnvironment() {
        for (auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        // The old value is copied into a string before setenv runs, because setenv may invalidate
        // the pointer getenv returned.
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

class AudioDevice : public AudioFixture {
protected:
    // Waits for the audio thread without making its speed part of the test: the deadline only
    // keeps a broken driver from hanging the run.
    template <class Condition>
    static bool WaitFor(Condition condition) {
        // The steady clock does not jump when the system time is changed.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before any sleep, so one that already holds returns true
        // immediately; false means the deadline passed.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // As a member it restores the variables when the fixture is destroyed, also after a failed
    // ASSERT or a skip.
    ScopedEnvironment environment;
};

const std::string gameMixer = HS_DEFAULT_RESOURCES_DIR "/Audio/MainMixer.json";

}  // namespace

TEST_F(AudioDevice, AnUnavailableDriverFallsBackToRealTimeWithOneInfoLine) {
    // Must come before Install, which is when the driver is chosen.
    environment.Set("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;

    Audio::Install();

    EXPECT_TRUE(Audio::IsInstalled());
    EXPECT_FALSE(Audio::HasDevice());
    // Counts lines of every level, so the fallback may not add a warning or error to its one info
    // line.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Info, "Audio: no output device"), 1);

    AudioVoice voice;
    voice.SetClip(ConstantClip(0.5f, 2205));  // 0.1 s
    voice.Play();
    // Without a device, frames move playback on by 0.02 s each: 0.08 s after four, and the clip's
    // full 0.1 s after the fifth.
    RunFrames(4);
    EXPECT_TRUE(voice.IsPlaying());
    RunFrames(1);
    EXPECT_FALSE(voice.IsPlaying());
}

TEST_F(AudioDevice, TheMachinesOwnDriverNeverFailsAndPlaybackMovesOnEitherWay) {
    LogCapture log;
    Audio::Install();
    EXPECT_TRUE(Audio::IsInstalled());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    AudioVoice voice;
    // Five seconds long, so the voice is still playing at the final check in either branch.
    voice.SetClip(ConstantClip(0.1f, 22050 * 5));
    voice.Play();
    // With a device, playback moves as the audio thread consumes samples and the test has to wait;
    // without one, five frames give exactly 5 * 0.02 = 0.1 s.
    if (Audio::HasDevice()) {
        EXPECT_TRUE(WaitFor([&] { return voice.Time() > 0.05f; })) << "the device consumed nothing";
    } else {
        RunFrames(5);
        EXPECT_NEAR(voice.Time(), 0.1f, 1e-4f);
    }
    EXPECT_TRUE(voice.IsPlaying());
}

namespace {

struct DiskCase {
    const char* label;
    float musicDecibels;
    bool silent;
};

// Uses WithParamInterface rather than TestWithParam, because AudioDevice already brings in the
// Test base and a second one would be ambiguous.
class DiskOutput : public AudioDevice, public ::testing::WithParamInterface<DiskCase> {};

}  // namespace

TEST_P(DiskOutput, RecordsAPlayingToneOrSilenceAsTheMusicLevelSays) {
    TempFolder temp;
    std::string recording = temp.File("mix.raw");
    environment.Set("SDL_AUDIODRIVER", "disk");
    environment.Set("SDL_DISKAUDIOFILE", recording);

    ASSERT_TRUE(Audio::Mixer().LoadSetupFile(gameMixer));
    // Set before the device opens, so that no sample is recorded at another level; the silent case
    // expects zeros from the very first one.
    Audio::Mixer().SetFloat("MusicVolume", GetParam().musicDecibels);
    AudioVoice tone;
    // Five seconds of tone, far more than the fifth of a second being recorded.
    tone.SetClip(AudioClip::FromSamples("tone", 1, 22050, Sine(440, 0.5f, 5.0f, 22050)));
    tone.SetOutputGroup("Music");
    tone.Play();

    AudioSettings settings;
    settings.frequency = 22050;
    settings.channels = 1;
    settings.bufferFrames = 512;
    Audio::Install(settings);
    if (!Audio::HasDevice()) GTEST_SKIP() << "SDL's disk audio driver is not available here";

    // A fifth of a second of mixed output, then close the device so the file is complete.
    const auto wanted = static_cast<uintmax_t>(Audio::OutputFrequency() / 5) * Audio::OutputChannels() * sizeof(float);
    EXPECT_TRUE(WaitFor([&] {
        std::error_code ec;
        return std::filesystem::file_size(recording, ec) >= wanted;
    })) << "the disk driver wrote nothing";
    EXPECT_GT(tone.Time(), 0.0f) << "positions follow what the device consumed";
    Audio::Shutdown();

    std::vector<uint8_t> bytes = ReadFile(recording);
    ASSERT_GE(bytes.size(), wanted);
    std::vector<float> samples(bytes.size() / sizeof(float));
    // The recording is raw 32-bit floats in native byte order. Copying the bytes avoids reading a
    // byte buffer through a float pointer.
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    // Silence is compared exactly: at -80 dB the gain is zero, not merely small.
    if (GetParam().silent)
        EXPECT_EQ(peak, 0.0f);
    else
        EXPECT_NEAR(peak, 0.5f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(AudioDevice, DiskOutput,
                         ::testing::Values(DiskCase{"unity", 0.0f, false}, DiskCase{"silenced", -80.0f, true}),
                         [](const auto& info) { return std::string(info.param.label); });
