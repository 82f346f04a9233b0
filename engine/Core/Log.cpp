#include "engine/Core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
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

// Each thread's buffers for writing a line, kept with their capacity; `busy` while a line is
// being written on the thread (a sink may log, and then gets buffers of its own).
struct ThreadBuffers {
    std::ostringstream stream;
    bool streamBusy = false;
    std::vector<std::pair<int, Log::Sink>> sinks;
    std::string line;
    bool writing = false;
};
thread_local ThreadBuffers buffers;

void CallSinks(const std::vector<std::pair<int, Log::Sink>>& sinks, LogLevel level, const std::string& line) {
    for (auto& [id, sink] : sinks) sink(level, line);
}
}  // namespace

Log::LineBuffer::LineBuffer() : stream(nullptr), own(buffers.streamBusy) {
    if (own) {
        stream = new std::ostringstream;
        return;
    }
    buffers.streamBusy = true;
    stream = &buffers.stream;
    stream->str(std::string());  // keeps the buffer's capacity
    stream->clear();
    stream->flags(std::ios_base::skipws | std::ios_base::dec);
    stream->precision(6);
    stream->width(0);
    stream->fill(' ');
}

Log::LineBuffer::~LineBuffer() {
    if (own) delete stream;
    else buffers.streamBusy = false;
}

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
    // The sinks are called outside the lock (a sink may add or remove sinks), on a copy kept in
    // the thread's buffers so that a line written during play allocates nothing.
    std::vector<std::pair<int, Sink>> ownSinks;
    std::string ownLine;
    const bool nested = buffers.writing;
    auto& sinks = nested ? ownSinks : buffers.sinks;
    auto& line = nested ? ownLine : buffers.line;
    line.assign(text);
    {
        std::lock_guard lock(s.mutex);
        if (s.echo) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.c_str());
        // The sinks (the trace, test recorders) belong to the frame thread: another thread's line
        // waits there for the next frame.
        if (s.sinkThread != std::thread::id() && s.sinkThread != std::this_thread::get_id()) {
            if (!s.sinks.empty()) {
                s.queued.emplace_back(level, line);
                s.anyQueued = true;
            }
            return;
        }
        sinks.assign(s.sinks.begin(), s.sinks.end());
    }
    buffers.writing = true;
    CallSinks(sinks, level, line);
    sinks.clear();
    buffers.writing = nested;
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

namespace {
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
