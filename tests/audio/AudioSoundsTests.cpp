// The game's sounds as tools/synth-sounds.py writes them: every one loads as a clip, the music
// loops have loop length, and a second run reproduces the same bytes.
#include "AudioTestSupport.h"

#include <map>

using namespace Engine;
using namespace AudioTest;

// Runs the sound synthesis script into a temporary folder, loads the WAV files it leaves there by
// name, and checks their set, format and length. A last run with --check compares against that
// same folder, so it must follow the first run. Without python3 the test is skipped, not failed.
TEST(AudioSounds, TheSynthesisScriptWritesEveryGameSoundAsALoadableClipAndIsDeterministic) {
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    TempFolder temp;
    const std::string script = HS_DEFAULT_RESOURCES_DIR "/../tools/synth-sounds.py";
    const std::string out = temp.Path().string();
    ASSERT_EQ(std::system(("python3 '" + script + "' --out '" + out + "' >/dev/null").c_str()), 0);

    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
        if (entry.path().extension() == ".wav")
            clips[entry.path().stem().string()] = AudioClip::LoadFile(entry.path().string());

    const char* expected[] = {"SplashJingle", "MenuMusic", "GameplayMusic", "LevelComplete", "LevelFailed",
                              "ButtonClick", "CountdownBeep", "Purchase", "Footstep1", "Footstep2", "Footstep3",
                              "Footstep4", "Jump", "Land", "Hit", "GuardDeath"};
    // Together with the lookups below, an equal count rules out surplus files as well as missing
    // ones.
    EXPECT_EQ(clips.size(), std::size(expected));
    for (const char* name : expected) {
        // Looked up with count first, because operator[] would insert a null clip for a missing
        // name.
        ASSERT_TRUE(clips.count(name)) << name;
        const auto& clip = clips[name];
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->Channels(), 1) << name;
        EXPECT_EQ(clip->Frequency(), 22050) << name;
        EXPECT_GT(clip->Length(), 0.02f) << name;
    }
    for (const char* loop : {"MenuMusic", "GameplayMusic"}) {
        EXPECT_GE(clips[loop]->Length(), 8.0f) << loop;
        EXPECT_LE(clips[loop]->Length(), 16.0f) << loop;
    }

    // Output is left visible here, unlike in the first run, so whatever the script prints appears
    // beside the failure.
    EXPECT_EQ(std::system(("python3 '" + script + "' --check --out '" + out + "'").c_str()), 0)
        << "a second run would write different bytes";
}
