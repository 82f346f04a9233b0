// Mixer groups and their decibel parameters: the set-up asset, the gain law, and what the
// parameters do to the mixed output.
#include "AudioTestSupport.h"

#include "engine/Audio/AudioMixer.h"
#include "engine/Audio/AudioVoice.h"

#include <limits>

using namespace Engine;
using namespace AudioTest;

namespace {
// Loads group layouts into mixers, sets decibel parameters and checks the gains that result, first
// on the mixer alone and then in rendered output. A group's gain is its own level converted to a
// linear factor and multiplied by that of its ancestors, and a voice is scaled by its group's
// gain. Broken layouts are loaded over a working one to show that a failed load leaves the mixer
// as it was. The rendering tests install a headless output and route voices by group.
const std::string gameMixer = HS_DEFAULT_RESOURCES_DIR "/Audio/MainMixer.json";
// Gain is 10^(dB / 20), and 10^(-6.0206 / 20) = 0.5.
constexpr float minus6dB = -6.0206f;  // half the amplitude
}  // namespace

TEST(AudioMixer, TheGamesSetUpExposesMusicVolumeAndSFXVolumeOnGroupsUnderMaster) {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.LoadSetupFile(gameMixer));

    AudioGroupId music = mixer.FindGroup("Music");
    AudioGroupId sfx = mixer.FindGroup("SFX");
    ASSERT_NE(music, AudioMixer::InvalidGroup);
    ASSERT_NE(sfx, AudioMixer::InvalidGroup);
    EXPECT_EQ(mixer.GroupParent(music), AudioMixer::Master);
    EXPECT_EQ(mixer.GroupParent(sfx), AudioMixer::Master);

    ASSERT_TRUE(mixer.SetFloat("MusicVolume", -80));
    // Compared exactly: the plain formula would give 0.0001 at -80 dB, but this level counts as
    // silence.
    EXPECT_EQ(mixer.GroupGain(music), 0.0f);
    EXPECT_EQ(mixer.GroupGain(sfx), 1.0f);
    ASSERT_TRUE(mixer.SetFloat("SFXVolume", minus6dB));
    EXPECT_NEAR(mixer.GroupGain(sfx), 0.5f, 1e-5f);
    EXPECT_EQ(mixer.GroupGain(music), 0.0f);
}

TEST(AudioMixer, GetFloatGivesTheAuthoredLevelUntilSetAndThenTheLastValueSet) {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.LoadSetup(R"({"groups": [{"name": "SFX", "volumeParameter": "SFXVolume", "volume": -3}]})",
                                "inline"));
    // A value the set-up does not contain, so a GetFloat that writes nothing is noticed.
    float value = 99;
    ASSERT_TRUE(mixer.GetFloat("SFXVolume", value));
    EXPECT_EQ(value, -3.0f);
    // 10^(-3 / 20) = 0.70795: the authored level takes effect without any SetFloat call.
    EXPECT_NEAR(mixer.GroupGain(mixer.FindGroup("SFX")), 0.70795f, 1e-4f);

    mixer.SetFloat("SFXVolume", -12.5f);
    mixer.SetFloat("SFXVolume", -200.0f);  // far below silence: kept as given, heard as nothing
    ASSERT_TRUE(mixer.GetFloat("SFXVolume", value));
    EXPECT_EQ(value, -200.0f);
    EXPECT_EQ(mixer.GroupGain(mixer.FindGroup("SFX")), 0.0f);
}

TEST(AudioMixer, AnUnknownParameterIsRefusedWithAWarningAndChangesNothing) {
    AudioMixer mixer;
    ASSERT_TRUE(mixer.LoadSetupFile(gameMixer));
    LogCapture log;
    float value = 42;

    // The game's layout exposes no such parameter for its Master group.
    EXPECT_FALSE(mixer.SetFloat("MasterVolume", -80));
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(mixer.GetFloat("MasterVolume", value));

    // A refused GetFloat leaves the caller's variable untouched.
    EXPECT_EQ(value, 42);
    // Two refused calls name this parameter, yet a single warning is expected.
    EXPECT_EQ(log.Count(LogLevel::Warning, "MasterVolume"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "NaN"), 1);
    // All groups are still at 0 dB, a gain of 1, so the refused NaN did not get in either.
    for (AudioGroupId g = 0; g < mixer.GroupCount(); ++g) EXPECT_EQ(mixer.GroupGain(g), 1.0f);
}

TEST(AudioMixer, AGroupsGainIsItsOwnLevelTimesEveryAncestors) {
    AudioMixer mixer;
    // Stingers sits under Music, and Music, which names no parent, hangs under Master. SFX exposes
    // no parameter and stays at its own 0 dB.
    ASSERT_TRUE(mixer.LoadSetup(R"({"groups": [
        {"name": "Master", "volumeParameter": "MasterVolume"},
        {"name": "Music", "volumeParameter": "MusicVolume"},
        {"name": "Stingers", "parent": "Music", "volumeParameter": "StingerVolume"},
        {"name": "SFX"}]})",
                                "inline"));
    AudioGroupId stingers = mixer.FindGroup("Stingers");
    AudioGroupId sfx = mixer.FindGroup("SFX");

    mixer.SetFloat("MasterVolume", minus6dB);
    mixer.SetFloat("MusicVolume", minus6dB);
    mixer.SetFloat("StingerVolume", minus6dB);

    // Three levels of one half: 0.5 * 0.5 * 0.5 = 0.125. SFX gets the Master half alone.
    EXPECT_NEAR(mixer.GroupGain(stingers), 0.125f, 1e-5f);
    EXPECT_NEAR(mixer.GroupGain(sfx), 0.5f, 1e-5f);
    // Silence at the root reaches groups at any depth, whatever their own level.
    mixer.SetFloat("MasterVolume", -80);
    EXPECT_EQ(mixer.GroupGain(stingers), 0.0f);
    EXPECT_EQ(mixer.GroupGain(sfx), 0.0f);
}

namespace {
struct GainCase {
    float decibels;
    float gain;
};
class DecibelLaw : public ::testing::TestWithParam<GainCase> {};
}  // namespace

// The tolerance is relative, a ten-thousandth of the expected gain, so small gains are checked as
// strictly as large ones. The added 1e-9 leaves room for rounding and keeps the expected zeros
// practically exact.
TEST_P(DecibelLaw, TurnsALevelIntoALinearGain) {
    EXPECT_NEAR(AudioMixer::DecibelsToGain(GetParam().decibels), GetParam().gain, GetParam().gain * 1e-4f + 1e-9f);
}

// -79.9 and -80 lie on either side of the silence threshold: the first still follows the formula,
// the second is zero. Without the upper limit, 60 dB would give 1000 instead of 10. NaN gives
// silence.
INSTANTIATE_TEST_SUITE_P(AudioMixer, DecibelLaw,
                         ::testing::Values(GainCase{0.0f, 1.0f}, GainCase{minus6dB, 0.5f}, GainCase{-20.0f, 0.1f},
                                           GainCase{6.0206f, 2.0f}, GainCase{-79.9f, 1.01158e-4f},
                                           GainCase{-80.0f, 0.0f}, GainCase{-144.0f, 0.0f},
                                           GainCase{60.0f, 10.0f} /* held at +20 dB */,
                                           GainCase{std::numeric_limits<float>::quiet_NaN(), 0.0f}));

namespace {
// The label serves as test name and file name, and the reason is text that the logged error must
// contain.
struct SetUpCase {
    const char* label;
    const char* json;
    const char* reason;
};
class BrokenSetUp : public ::testing::TestWithParam<SetUpCase> {};

// Builds a layout with one group more than the mixer can hold, named G0, G1 and so on. It uses
// MaxGroups, so it stays one too many if the limit changes, though the expected message spells out
// 32.
std::string TooManyGroups() {
    std::string json = R"({"groups": [)";
    for (int i = 0; i < AudioMixer::MaxGroups + 1; ++i) {
        // A comma goes before every entry but the first, since JSON allows no trailing one.
        if (i) json += ',';
        json += R"({"name": "G)";
        json += std::to_string(i);
        json += "\"}";
    }
    return json + "]}";
}
// Kept at namespace scope because the case table stores a bare pointer to its text; a temporary
// string would be gone before the test reads it.
const std::string tooManyGroups = TooManyGroups();
}  // namespace

TEST_P(BrokenSetUp, IsRejectedNamingTheFileAndTheLayoutStays) {
    TempFolder temp;
    std::string path = temp.File(std::string(GetParam().label) + ".json");
    // The length comes from strlen, so the terminating zero does not end up in the file.
    WriteFile(path, std::vector<uint8_t>(GetParam().json, GetParam().json + std::strlen(GetParam().json)));
    AudioMixer mixer;
    ASSERT_TRUE(mixer.LoadSetupFile(gameMixer));
    // Differs from the authored level, so a load that reset the parameters before failing would be
    // caught by the check for -10 below.
    mixer.SetFloat("MusicVolume", -10);
    LogCapture log;

    EXPECT_FALSE(mixer.LoadSetupFile(path));

    EXPECT_EQ(log.Count(LogLevel::Error, path), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, GetParam().reason), 1) << log.lines.back().text;
    float value = 0;
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_EQ(value, -10.0f);
    EXPECT_TRUE(mixer.HasParameter("SFXVolume"));
    // Master, Music and SFX: no group from the broken file was added before the error was found.
    EXPECT_EQ(mixer.GroupCount(), 3);
}

// Together the cases spell out the layout rules: a parent is listed before its children, group and
// parameter names are unique, volumes are numbers, and Master, if listed, comes first and has no
// parent. The duplicate cases use otherwise valid groups, so the repeated name is what is refused.
INSTANTIATE_TEST_SUITE_P(
    AudioMixer, BrokenSetUp,
    ::testing::Values(
        SetUpCase{"not_json", "{\"groups\": [", "not valid JSON"},
        SetUpCase{"no_groups", R"({"group": []})", "\"groups\" array"},
        SetUpCase{"group_not_object", R"({"groups": ["Music"]})", "not an object"},
        SetUpCase{"nameless", R"({"groups": [{"volumeParameter": "X"}]})", "non-empty \"name\""},
        SetUpCase{"unknown_parent", R"({"groups": [{"name": "A", "parent": "Nowhere"}]})", "\"Nowhere\""},
        SetUpCase{"parent_after_child", R"({"groups": [{"name": "A", "parent": "B"}, {"name": "B"}]})",
                  "listed before it"},
        SetUpCase{"duplicate_group", R"({"groups": [{"name": "A"}, {"name": "A"}]})", "already defined"},
        SetUpCase{"duplicate_parameter",
                  R"({"groups": [{"name": "A", "volumeParameter": "V"}, {"name": "B", "volumeParameter": "V"}]})",
                  "already exposed"},
        SetUpCase{"master_with_parent", R"({"groups": [{"name": "Master", "parent": "Master"}]})", "root"},
        SetUpCase{"master_not_first", R"({"groups": [{"name": "A"}, {"name": "Master"}]})", "first"},
        SetUpCase{"volume_not_number", R"({"groups": [{"name": "A", "volume": "loud"}]})", "number of decibels"},
        SetUpCase{"too_many_groups", tooManyGroups.c_str(), "more than 32"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AudioMixer, AMissingSetUpFileIsAnErrorNamingIt) {
    AudioMixer mixer;
    LogCapture log;
    EXPECT_FALSE(mixer.LoadSetupFile("/nonexistent/Mixer.json"));
    EXPECT_EQ(log.Count(LogLevel::Error, "/nonexistent/Mixer.json"), 1);
    // The mixer has a Music group although its load failed, so a new mixer starts with a built-in
    // layout.
    EXPECT_EQ(mixer.FindGroup("Music"), 1);
}

namespace {

// The two voices are simply added: 0.5 * music gain + 0.25 * SFX gain. With music at half
// amplitude that is 0.25 + 0.25 = 0.5.
struct OutputCase {
    float musicDecibels;
    float sfxDecibels;
    float expected;  // music plays 0.5, SFX 0.25
};

class MixedOutput : public AudioFixture, public ::testing::WithParamInterface<OutputCase> {};
class AudioMixerRouting : public AudioFixture {};

}  // namespace

TEST_P(MixedOutput, FollowsTheGroupLevelsOfTheMusicAndSFXVoices) {
    InstallHeadless(22050, 1);
    // Loaded before the voices are routed, since SetOutputGroup looks the names up in the current
    // layout.
    ASSERT_TRUE(Audio::Mixer().LoadSetupFile(gameMixer));
    AudioVoice music, sfx;
    music.SetClip(ConstantClip(0.5f, 1000));
    music.SetLoop(true);
    ASSERT_TRUE(music.SetOutputGroup("Music"));
    sfx.SetClip(ConstantClip(0.25f, 1000));
    sfx.SetLoop(true);
    ASSERT_TRUE(sfx.SetOutputGroup("SFX"));
    music.Play();
    sfx.Play();

    // Changed after Play but before rendering, so the levels must reach voices that are already
    // playing and apply from the first sample.
    Audio::Mixer().SetFloat("MusicVolume", GetParam().musicDecibels);
    Audio::Mixer().SetFloat("SFXVolume", GetParam().sfxDecibels);
    // Three times the clip length, so a gap or a doubled sample where a loop restarts would break
    // the constant level.
    std::vector<float> out = Render(3000);  // wraps both loops

    // ASSERT stops at the first wrong sample instead of reporting up to 3000 of them.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], GetParam().expected, 1e-6f) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(AudioMixer, MixedOutput,
                         ::testing::Values(OutputCase{0, 0, 0.75f},            // unity gain for both
                                           OutputCase{-80, 0, 0.25f},          // music silenced, SFX untouched
                                           OutputCase{-200, 0, 0.25f},         // below -80 is silence too
                                           OutputCase{0, -80, 0.5f},           // the other way round
                                           OutputCase{minus6dB, 0, 0.5f},      // half the music
                                           OutputCase{-80, -80, 0.0f}));

TEST_F(AudioMixerRouting, AVoiceVolumeScalesItsSoundWithinItsGroup) {
    InstallHeadless(22050, 1);
    ASSERT_TRUE(Audio::Mixer().LoadSetupFile(gameMixer));
    AudioVoice voice;
    voice.SetClip(ConstantClip(0.5f, 100));
    voice.SetOutputGroup(Audio::Mixer().FindGroup("SFX"));
    voice.SetVolume(0.5f);
    // Clip 0.5, voice volume 0.5 and group gain 0.5 multiply to the 0.125 expected below.
    Audio::Mixer().SetFloat("SFXVolume", minus6dB);
    voice.Play();

    // As many frames as the clip has samples, so no silence after its end enters the comparison.
    std::vector<float> out = Render(100);

    for (float v : out) ASSERT_NEAR(v, 0.125f, 1e-6f);
}

TEST_F(AudioMixerRouting, AnUnknownGroupNameRoutesToMasterWithAWarning) {
    InstallHeadless(22050, 1);
    LogCapture log;
    AudioVoice voice;
    // False reports the unknown name, but the voice is still given a valid group and stays audible
    // through Master.
    EXPECT_FALSE(voice.SetOutputGroup("Ambience"));
    EXPECT_EQ(voice.OutputGroup(), AudioMixer::Master);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Ambience"), 1);
}
