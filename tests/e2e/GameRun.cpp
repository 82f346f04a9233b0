#include "GameRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Portico/PTK_SaveSystem.h"
#include "engine/Storage/Storage.h"

extern char** environ;

GameRun::GameRun() : folder("e2e"), dataDir(folder.Path()) {}

int RunProgram(const std::vector<std::string>& args, const std::string& stdoutPath,
               const std::filesystem::path& workingDir) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.empty() ? "/dev/null" : stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool GameRun::Run(const std::vector<std::string>& extra) {
    std::string tracePath = (dataDir / "trace.jsonl").string();
    std::string outPath = (dataDir / "stdout.txt").string();
    std::vector<std::string> args = {binary, "--headless", "--data-dir", dataDir.string(), "--trace", tracePath};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!std::filesystem::exists(binary)) return false;
    exitCode = RunProgram(args, outPath, workingDir);

    std::ifstream out(outPath);
    std::stringstream ss;
    ss << out.rdbuf();
    stdoutText = ss.str();
    trace.clear();
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);) {
        Engine::Json j = Engine::Json::parse(line, nullptr, false);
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
    if (!in) return Engine::Json(Engine::Json::value_t::discarded);
    std::stringstream ss;
    ss << in.rdbuf();
    return Engine::Json::parse(ss.str(), nullptr, false);
}

void GameRun::WriteSave(const std::function<void(HalvaneInteractive::Portico::SaveData&)>& edit) const {
    using HalvaneInteractive::Portico::PTK_SaveSystem;
    using HalvaneInteractive::Portico::SaveData;
    const std::filesystem::path before = Engine::Storage::DataFolder();
    Engine::Storage::SetDataFolder(dataDir);
    SaveData::Instance = std::make_unique<SaveData>();
    edit(*SaveData::Instance);
    PTK_SaveSystem::SaveProgress();
    SaveData::Instance.reset();
    Engine::Storage::SetDataFolder(before);
}
