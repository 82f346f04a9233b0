#pragma once
// Runs the shadow-heist executable headless in a fresh data folder and reads back its trace.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Portico/SaveData.h"
#include "engine/Content/Json.h"
#include "engine/Testing/TempFolder.h"

// Runs `args` (args[0] is the program, found on PATH when it has no slash) with standard output
// into `stdoutPath` and standard error into `stderrPath` (each discarded when empty), in
// `workingDir` (the current folder when empty), with this process's environment where the
// "NAME=value" entries of `env` replace their variables. The exit code, or -1 when it could not
// be started or did not exit.
int RunProgram(const std::vector<std::string>& args, const std::string& stdoutPath = "",
               const std::filesystem::path& workingDir = {}, const std::string& stderrPath = "",
               const std::vector<std::string>& env = {});

struct GameRun {
    Engine::TempFolder folder;
    // The executable to run and the folder it runs in (the test's own when empty).
    std::string binary = HS_GAME_BINARY;
    std::filesystem::path workingDir;
    std::filesystem::path dataDir;
    std::string stdoutText;
    std::string stderrText;
    int exitCode = -1;
    bool headless = true;                  // false: a window run (needs a display)
    std::filesystem::path resources;       // empty: the game finds its own Resources folder
    std::vector<Engine::Json> trace;

    // Creates the data folder (removed with the run).
    GameRun();
    // Runs the game with these extra arguments; false if it could not be started.
    bool Run(const std::vector<std::string>& args);
    // Trace events with this name, in order.
    std::vector<Engine::Json> Events(const std::string& name) const;
    // The save file's JSON (discarded when absent).
    Engine::Json SaveFile() const;
    // Writes a valid save file (the kit's own digest) of fresh progress changed by `edit`.
    void WriteSave(const std::function<void(HalvaneInteractive::Portico::SaveData&)>& edit) const;
};
