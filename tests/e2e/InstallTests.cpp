/*
 * Checks that the game starts quickly and finds its resources wherever it is installed. The
 * install test puts a copy under the run's data folder, starts it from an unrelated folder, then
 * moves the resources away and names them through the environment. Both starts go through the same
 * timing helper, and the game's own log line tells which folder it used.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "GameRun.h"
#include "engine/Platform/Application.h"

namespace fs = std::filesystem;

namespace {

// The game time of the first event that `match` accepts; none when there is none.
template <class F> std::optional<double> FirstTime(const GameRun& game, const std::string& event, F match) {
    for (const Engine::Json& e : game.Events(event))
        if (match(e)) return e["time"].get<double>();
    return std::nullopt;
}

// The folder the game said it takes its resources from.
std::string ResourcesInUse(const GameRun& game) {
    const std::string prefix = "shadow-heist: resources in ";
    for (const Engine::Json& e : game.Events("log")) {
        const std::string text = e.value("text", "");
        // A reverse search limited to position 0 matches only at the start of the text, so a log
        // line that mentions the prefix further on is not taken.
        if (text.rfind(prefix, 0) == 0) return text.substr(prefix.size());
    }
    return "";
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // Keeps the pointer to the name and not a copy, so the name has to outlive the object.
    ScopedEnv(const char* name, const std::string& value) : name(name) {
        // The old value is copied before the variable is set, since setting it may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) saved = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (saved) setenv(name, saved->c_str(), 1);
        else unsetenv(name);
    }

private:
    const char* name;
    // Empty when the variable wasn't set at all, in which case the destructor removes it instead
    // of leaving it blank.
    std::optional<std::string> saved;
};

// The first six seconds of a plain start reach the play scene and its main menu before four.
void ExpectTheMenuBeforeFourSeconds(GameRun& game) {
    // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
    ASSERT_TRUE(game.Run({"--seconds", "6"}));
    EXPECT_EQ(game.exitCode, 0);
    auto scene = FirstTime(game, "scene", [](const Engine::Json& e) { return e.value("name", "") == "GamePlay"; });
    // The event has to say active as well, so a report of the menu being inactive doesn't count as
    // it opening.
    auto menu = FirstTime(game, "panel", [](const Engine::Json& e) {
        return e.value("name", "") == "MainMenu" && e.value("active", false);
    });
    ASSERT_TRUE(scene.has_value()) << "no GamePlay scene";
    ASSERT_TRUE(menu.has_value()) << "no main menu";
    EXPECT_LT(*scene, 4.0);
    EXPECT_LT(*menu, 4.0);
    EXPECT_TRUE(game.Events("loading").empty()) << "no detour through the loading scene";
}

}  // namespace

TEST(Startup, ThePlainStartCommandShowsThePlaySceneAndItsMainMenuBeforeFourSecondsOfGameTime) {
    GameRun game;
    ExpectTheMenuBeforeFourSeconds(game);
}

TEST(Install, TheInstalledGameRunsFromAnotherFolderOnTheResourcesBesideItOrNamedByTheEnvironment) {
    GameRun game;
    const fs::path prefix = game.dataDir / "prefix";
    ASSERT_EQ(RunProgram({HS_CMAKE_COMMAND, "--install", HS_BUILD_DIR, "--prefix", prefix.string()}), 0);
    ASSERT_TRUE(fs::is_regular_file(prefix / "shadow-heist"));
    ASSERT_TRUE(fs::is_regular_file(prefix / "Resources" / "Scenes" / "SplashScreen.json"));
    ASSERT_TRUE(fs::is_regular_file(prefix / "Resources" / "Audio" / "Purchase.wav")) << "with the built sounds";
    // The binary hasn't been switched yet, so this asks the built game, not the installed one, for
    // its help text.
    ASSERT_TRUE(game.Run({"--help"}));
    EXPECT_NE(game.stdoutText.find(Engine::Application::ResourcesEnvVar), std::string::npos) << game.stdoutText;
    const fs::path elsewhere = game.dataDir / "elsewhere";
    fs::create_directories(elsewhere);
    // Applies to both blocks below, so no Resources folder can be found by way of the current
    // folder.
    game.workingDir = elsewhere;

    {
        SCOPED_TRACE("beside the executable");
        game.binary = (prefix / "shadow-heist").string();
        ExpectTheMenuBeforeFourSeconds(game);
        EXPECT_EQ(fs::path(ResourcesInUse(game)), prefix / "Resources");
    }
    {
        SCOPED_TRACE("named by the environment");
        const fs::path moved = game.dataDir / "moved";
        fs::create_directories(moved / "bin");
        // Moved and renamed, so nothing called Resources is left beside either executable and only
        // the variable can lead to the content.
        fs::rename(prefix / "Resources", moved / "Content");
        fs::copy_file(prefix / "shadow-heist", moved / "bin" / "shadow-heist");
        fs::permissions(moved / "bin" / "shadow-heist", fs::perms::owner_exec, fs::perm_options::add);
        // Has to stay alive through the run below: the child inherits this process's environment,
        // and game.resources is empty, so Run adds no entry of its own.
        ScopedEnv env(Engine::Application::ResourcesEnvVar, (moved / "Content").string());
        game.binary = (moved / "bin" / "shadow-heist").string();
        ExpectTheMenuBeforeFourSeconds(game);
        EXPECT_EQ(fs::path(ResourcesInUse(game)), moved / "Content");
    }
}
