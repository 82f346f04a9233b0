#include "engine/Core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool echo = true;
    std::thread::id sinkThread;
    std::vector<std::pair<LogLevel, std::string>> queued;
    // Lets the frame's DeliverQueued skip the lock when no other thread wrote.
    std::atomic<bool> anyQueued = false;
};
LogState& State() {
    static LogState s;
    return s;
}

void CallSinks(const std::vector<std::pair<int, Log::Sink>>& sinks, LogLevel level, const std::string& line) {
    for (auto& [id, sink] : sinks) sink(level, line);
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::vector<std::pair<int, Sink>> sinks;
    std::string line(text);
    {
        std::lock_guard lock(s.mutex);
        if (s.echo) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.c_str());
        if (s.sinkThread != std::thread::id() && s.sinkThread != std::this_thread::get_id()) {
            if (!s.sinks.empty()) {
                s.queued.emplace_back(level, std::move(line));
                s.anyQueued = true;
            }
            return;
        }
        sinks = s.sinks;
    }
    CallSinks(sinks, level, line);
}

void Log::SetSinkThread() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinkThread = std::this_thread::get_id();
}

void Log::DeliverQueued() {
    auto& s = State();
    if (!s.anyQueued.load()) return;
    std::vector<std::pair<LogLevel, std::string>> lines;
    std::vector<std::pair<int, Sink>> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.sinkThread != std::this_thread::get_id()) return;
        lines.swap(s.queued);
        s.anyQueued = false;
        sinks = s.sinks;
    }
    for (auto& [level, line] : lines) CallSinks(sinks, level, line);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.emplace_back(s.nextId, std::move(sink));
    return s.nextId++;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

void Log::SetEchoToStderr(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

void Log::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.clear();
    s.echo = true;
    s.sinkThread = std::thread::id();
    s.queued.clear();
    s.anyQueued = false;
}

}  // namespace Engine
