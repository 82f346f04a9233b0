/*
 * Sends each line to standard error and then to the registered sinks, synchronously on the writing
 * thread. Settings and sinks live in one mutex-guarded state, which Write copies so that the lock
 * is free again before any output happens.
 */
#include "engine/Core/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace Engine {

namespace {
struct LogState {
    std::mutex mutex;  // sinks may be written from a decoder or audio thread
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool echo = true;
};
LogState& State() {
    static LogState s;
    return s;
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
    bool echo;
    {
        std::lock_guard lock(s.mutex);
        // Calling sinks under the lock would deadlock as soon as one logged a line or removed
        // itself, since the mutex is not recursive.
        sinks = s.sinks;
        echo = s.echo;
    }
    std::string line(text);
    if (echo) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.c_str());
    for (auto& [id, sink] : sinks) sink(level, line);
}

namespace {
// Per thread, so a machine line on one thread does not mark ordinary lines written by another at
// the same moment.
thread_local bool machineLine = false;
}

void Log::WriteMachine(std::string_view text) {
    machineLine = true;
    Write(LogLevel::Info, text);
    machineLine = false;
}

bool Log::WritingMachineLine() { return machineLine; }

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.emplace_back(s.nextId, std::move(sink));
    return s.nextId++;
}

// An unknown id is ignored. A Write that copied the list earlier may still call the sink after
// this returns.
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

// Ids keep counting up, so an id from before the reset cannot match a later sink.
void Log::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.clear();
    s.echo = true;
}

}  // namespace Engine
