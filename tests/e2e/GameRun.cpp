/*
 * Starts the game as a child process, waits for it to end and loads what it left in the data
 * folder. Run builds the command line, hands it to RunProgram and then fills the texts and the
 * trace, which Events filters. SaveFile and WriteSave work on the same folder, so a save written
 * before Run is there for the game to find, and one read after it shows the result.
 */
#include "GameRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "Portico/PTK_SaveSystem.h"
#include "engine/Platform/Application.h"
#include "engine/Content/Json.h"
#include "engine/Storage/Storage.h"

extern char** environ;

// The folder is declared before dataDir in the struct, so it already exists when its path is
// taken.
GameRun::GameRun() : folder("e2e"), dataDir(folder.Path()) {}

int RunProgram(const std::vector<std::string>& args, const std::string& stdoutPath,
               const std::filesystem::path& workingDir, const std::string& stderrPath,
               const std::vector<std::string>& env) {
    // The spawn call wants writable char pointers, so the arguments are copied; the copy must not
    // change while argv points into it.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment;
    // Compares names up to and including the equals sign: "A=1" and "A=2" both give "A=", so the
    // inherited entry is left out and the child doesn't get the variable twice.
    auto replaced = [&](std::string_view entry) {
        for (const std::string& e : env)
            if (entry.substr(0, entry.find('=') + 1) == e.substr(0, e.find('=') + 1)) return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) environment.emplace_back(*e);
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    // Pointers are taken only once the list is complete, because a growing vector would move the
    // strings.
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.empty() ? "/dev/null" : stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.empty() ? "/dev/null" : stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added, so relative output paths are opened from the
    // caller's folder before the child changes to its own.
    if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    pid_t pid = 0;
    // The spawn call returns its error code directly, so the result is tested and not errno.
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool GameRun::Run(const std::vector<std::string>& extra) {
    std::string tracePath = (dataDir / "trace.jsonl").string();
    std::string outPath = (dataDir / "stdout.txt").string();
    std::string errPath = (dataDir / "stderr.txt").string();
    std::vector<std::string> args = {binary, "--data-dir", dataDir.string(), "--trace", tracePath};
    // Goes right behind the program name, which has to stay first; the caller's extra arguments
    // come last.
    if (headless) args.insert(args.begin() + 1, "--headless");
    args.insert(args.end(), extra.begin(), extra.end());
    if (!std::filesystem::exists(binary)) return false;
    std::vector<std::string> env;
    if (!resources.empty()) env.push_back(std::string(Engine::Application::ResourcesEnvVar) + "=" + resources.string());
    exitCode = RunProgram(args, outPath, workingDir, errPath, env);

    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    stdoutText = slurp(outPath);
    stderrText = slurp(errPath);
    // Only the latest run's events are kept when one GameRun is used for several runs.
    trace.clear();
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
        Engine::Json j = Engine::Json::parse(line, nullptr, false);
        // Lines that aren't whole JSON are dropped, such as a last line cut short when the game
        // was killed.
        if (!j.is_discarded()) trace.push_back(std::move(j));
    }
    return true;
}

std::vector<Engine::Json> GameRun::Events(const std::string& name) const {
    std::vector<Engine::Json> out;
    for (auto& j : trace)
        if (j.value("event", "") == name) out.push_back(j);
    return out;
}

Engine::Json GameRun::SaveFile() const {
    std::ifstream in(dataDir / "SavedGame.json");
    // Gives the same value as a failed parse, so callers need a single is_discarded check for a
    // missing and a broken save.
    if (!in) return Engine::Json(Engine::Json::value_t::discarded);
    std::stringstream ss;
    ss << in.rdbuf();
    return Engine::Json::parse(ss.str(), nullptr, false);
}

void GameRun::WriteSave(const std::function<void(HalvaneInteractive::Portico::SaveData&)>& edit) const {
    using HalvaneInteractive::Portico::PTK_SaveSystem;
    using HalvaneInteractive::Portico::SaveData;
    // The data folder is a setting of the whole test process, so it is remembered here and put
    // back once the save is written.
    const std::filesystem::path before = Engine::Storage::DataFolder();
    Engine::Storage::SetDataFolder(dataDir);
    SaveData::Instance = std::make_unique<SaveData>();
    edit(*SaveData::Instance);
    PTK_SaveSystem::SaveProgress();
    SaveData::Instance.reset();
    Engine::Storage::SetDataFolder(before);
}
