#include "engine/Diagnostics/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/Core/Log.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Time/Time.h"

namespace Engine {

namespace {
struct State {
    std::FILE* file = nullptr;
    int logSink = 0;
    int sceneKey = 0;
    bool writing = false;  // a log line written while tracing must not recurse
    bool failed = false;   // a line since Open did not reach the file
    std::vector<std::pair<int, Trace::Observer>> observers;
    int nextObserver = 1;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

bool Trace::Open(const std::string& path) {
    Close();
    auto& s = S();
    s.failed = false;
    s.file = std::fopen(path.c_str(), "w");
    if (!s.file) {
        Log::Error("trace: cannot open ", path);
        return false;
    }
    s.logSink = Log::AddSink([](LogLevel level, const std::string& text) {
        Write("log", {{"level", LogLevelName(level)}, {"text", text}});
    });
    s.sceneKey = SceneManager::SceneLoaded().AddFunction([](const std::string& name) { Write("scene", {{"name", name}}); });
    return true;
}

bool Trace::Close() {
    auto& s = S();
    if (!s.file) return !s.failed;
    Log::RemoveSink(s.logSink);
    SceneManager::SceneLoaded().RemoveKey(s.sceneKey);
    if (std::fclose(s.file) != 0 && !s.failed) {
        s.failed = true;
        Log::Error("trace: the trace file could not be written completely");
    }
    s.file = nullptr;
    return !s.failed;
}

bool Trace::IsOpen() { return S().file != nullptr; }

int Trace::AddObserver(Observer observer) {
    auto& s = S();
    s.observers.emplace_back(s.nextObserver, std::move(observer));
    return s.nextObserver++;
}

void Trace::RemoveObserver(int id) { std::erase_if(S().observers, [id](auto& o) { return o.first == id; }); }

void Trace::Write(const std::string& event, const Json& fields) {
    auto& s = S();
    if (!s.observers.empty() && event != "log") {
        auto observers = s.observers;  // an observer may remove itself
        for (auto& [id, fn] : observers) fn(event, fields);
    }
    if (!s.file || s.writing) return;
    s.writing = true;
    Json line = Json::object();
    line["frame"] = Time::FrameCount();
    line["time"] = Time::TimeSinceStart();
    line["realtime"] = Time::RealtimeSinceStartup();
    line["event"] = event;
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = v;
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    text.push_back('\n');
    const bool written = std::fwrite(text.data(), 1, text.size(), s.file) == text.size() && std::fflush(s.file) == 0;
    if (!written && !s.failed) {
        s.failed = true;
        Log::Error("trace: cannot write the trace file (", std::strerror(errno), "); later events are lost");
    }
    s.writing = false;
}

}  // namespace Engine
