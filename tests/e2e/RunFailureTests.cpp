// Runs that cannot get anywhere end with their error and a non-zero exit; outputs that were
// asked for and not written fail the run; options that would be ignored or never end a run are
// refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/GameRun.h"

namespace fs = std::filesystem;

namespace {

// A copy of the shipped content with one file damaged, inside the run's data folder.
fs::path DamagedResources(const GameRun& game, const std::function<void(const fs::path&)>& damage) {
    fs::path copy = game.dataDir / "Resources";
    // The whole tree is copied before the damage is done, so the callback gets the root of the
    // copy and the source folder stays as it was.
    fs::copy(HS_RESOURCES_SOURCE, copy, fs::copy_options::recursive);
    damage(copy);
    return copy;
}

// Leaves the first half of the file, rounded down: 1001 characters become 500. The file still
// exists, so the game finds it and fails on its content, unlike a file that was removed.
void Truncate(const fs::path& file) {
    std::string text;
    {
        // The inner block closes the reader before the same file is opened for writing. Opening
        // with trunc empties the file, so the text has to be in memory by then.
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(file, std::ios::trunc) << text.substr(0, text.size() / 2);
}

}  // namespace

TEST(RunFailure, OptionsThatCouldNeverEndARunOrWouldBeIgnoredAreRefused) {
    // The expected message also names the case in the test's output.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--seconds", "nan"}, "--seconds needs a positive number"},
        {{"--seconds", "inf"}, "--seconds needs a positive number"},
        {{"--seconds", "0"}, "--seconds needs a positive number"},
        {{"--fixed-dt", "nan"}, "--fixed-dt needs a step in (0, 1]"},
        {{"--fixed-dt", "-inf"}, "--fixed-dt needs a step in (0, 1]"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--levels", "1"}, "--levels needs --autoplay"},
        {{"--choose", "0"}, "--choose needs --autoplay"},
        {{"--revive"}, "--revive needs --autoplay"},
        {{"--run-limit", "5"}, "--run-limit needs --autoplay"},
        {{"--consent", "close"}, "--consent needs --autoplay"},
        {{"--autoplay", "--consent", "maybe"}, "--consent is accept, decline or close"},
        {{"--autoplay", "--run-limit", "nan"}, "--run-limit needs a positive number of seconds"},
        {{"--screenshot", "shot.png"}, "--screenshot needs a window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // A new run for each case, so no data folder or output is shared between them.
        GameRun game;
        ASSERT_TRUE(game.Run(c.args));
        // Options that are refused end with 2; runs that start and then fail end with 1, as the
        // tests below expect.
        EXPECT_EQ(game.exitCode, 2);
        EXPECT_NE(game.stderrText.find(c.says), std::string::npos) << game.stderrText;
    }
}

TEST(RunFailure, AnUnattendedRunThatCannotGetAnywhereEndsWithItsError) {
    // Shared by the cases with damaged content. The last case has its own arguments, with a limit
    // of 2 in place of 60, so that the limit itself ends the run.
    const std::vector<std::string> autoplay = {"--autoplay", "--levels", "1", "--run-limit", "60"};
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;  // null: the shipped content
        std::vector<std::string> args;
        const char* says;
        const char* event;
    };
    // The damage moves along the path of a run: the first scene, the play scene, the level, then a
    // template the level uses. Scene errors are expected as scene_failed and level errors as
    // level_failed.
    const std::vector<Case> cases = {
        {"an unknown first scene", nullptr, {"--scene", "NoSuchScene"}, "scene 'NoSuchScene' not found", "scene_failed"},
        {"the splash scene missing", [](const fs::path& r) { fs::remove(r / "Scenes/SplashScreen.json"); }, autoplay,
         "scene 'SplashScreen' not found", "scene_failed"},
        {"the splash scene cut off", [](const fs::path& r) { Truncate(r / "Scenes/SplashScreen.json"); }, autoplay,
         "scene 'SplashScreen' is not valid JSON", "scene_failed"},
        {"the play scene cut off", [](const fs::path& r) { Truncate(r / "Scenes/GamePlay.json"); }, autoplay,
         "scene 'GamePlay' is not valid JSON", "scene_failed"},
        {"the first level cut off", [](const fs::path& r) { Truncate(r / "Levels/Level1.json"); }, autoplay,
         "LevelSpawner", "level_failed"},
        {"the guard template cut off", [](const fs::path& r) { Truncate(r / "Templates/Guard/Guard.json"); }, autoplay,
         "level template", "level_failed"},
        {"a run that takes too long", nullptr, {"--autoplay", "--levels", "1", "--run-limit", "2"},
         "the bot gave up: run 1 did not end within 2 s of game time", "bot_gave_up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun game;
        // Set before Run; a case without damage keeps the resources that GameRun starts with.
        if (c.damage) game.resources = DamagedResources(game, c.damage);
        ASSERT_TRUE(game.Run(c.args));
        EXPECT_EQ(game.exitCode, 1);
        EXPECT_NE(game.stderrText.find(c.says), std::string::npos) << game.stderrText;
        // Exactly one event: the failure is traced, and is not repeated on later frames.
        EXPECT_EQ(game.Events(c.event).size(), 1u);
    }
}

TEST(RunFailure, AnOutputThatWasAskedForAndNotWrittenFailsTheRun) {
    struct Case {
        const char* what;
        bool window;
        std::string flag;
        std::string path;  // "" : inside the data folder
        int exitCode;
        const char* says;
    };
    // On Linux /dev/full can be opened but each write to it fails for lack of space, while a path
    // in a missing folder already fails on opening. The two kinds of case cover both points at
    // which an output can be lost.
    const std::vector<Case> cases = {
        {"a trace on a full disk", false, "--trace", "/dev/full", 1, "trace not written completely: /dev/full"},
        {"a trace in a missing folder", false, "--trace", "/nonexistent/trace.jsonl", 1, "cannot open"},
        {"a screenshot on a full disk", true, "--screenshot", "/dev/full", 1, "screenshot not written: /dev/full"},
        {"a screenshot in a missing folder", true, "--screenshot", "/nonexistent/shot.png", 1,
         "screenshot not written: /nonexistent/shot.png"},
        {"a screenshot that can be written", true, "--screenshot", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun game;
        // The screenshot cases need a window, since a headless run refuses --screenshot with exit
        // code 2 and would never reach the writing.
        game.headless = !c.window;
        std::string path = c.path.empty() ? (game.dataDir / "shot.png").string() : c.path;
        // Three steps of 0.02 s are enough here: the test is about the outputs, not the play.
        ASSERT_TRUE(game.Run({"--frames", "3", "--fixed-dt", "0.02", c.flag, path}));
        EXPECT_EQ(game.exitCode, c.exitCode) << game.stderrText;
        EXPECT_NE(game.stderrText.find(c.says), std::string::npos) << game.stderrText;
        if (c.exitCode == 0) {
            // Looked at only after a run that reports success, so a file that was created but left
            // empty still fails the case.
            EXPECT_GT(fs::file_size(path), 0u);
        }
    }
}
