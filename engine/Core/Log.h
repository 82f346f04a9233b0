#pragma once
// Engine log: information, warning and error lines to standard error and to every sink.
//
//   Log::Info("loaded ", name);            // arguments are streamed together
//   int id = Log::AddSink(fn); ... Log::RemoveSink(id);
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

// "info", "warning", "error".
const char* LogLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Write(LogLevel level, std::string_view text);
    template <class... A> static void Info(const A&... a) { Emit(LogLevel::Info, a...); }
    template <class... A> static void Warning(const A&... a) { Emit(LogLevel::Warning, a...); }
    template <class... A> static void Error(const A&... a) { Emit(LogLevel::Error, a...); }
    // A fact about this machine rather than about the run (its GPU, its sound device): written
    // as an information line, but the trace leaves it out, so a run's trace reads the same on
    // any machine and a record made on one replays on another.
    template <class... A> static void Machine(const A&... a) {
        LineBuffer line;
        (line.Stream() << ... << a);
        WriteMachine(line.Stream().view());
    }
    // True inside the sinks' calls for a Machine line.
    static bool WritingMachineLine();

    // Adds a sink called for every line; returns its id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Makes the calling thread (the frame loop's, set by EngineLoop::Initialize) the only one
    // that calls sinks, so sinks (the trace, test recorders) need no locking. A line written on
    // another thread (the file writer, a decoder) is echoed at once and reaches the sinks at the
    // next DeliverQueued on this thread. Until this is called, every thread calls sinks itself.
    static void SetSinkThread();
    // Hands the queued lines of other threads to the sinks, in the order written; does nothing
    // on other threads. The frame loop calls it at the start of every frame.
    static void DeliverQueued();
    // Standard-error echo is on by default; tests and quiet runs turn it off.
    static void SetEchoToStderr(bool on);
    // Removes every sink and queued line, restores the echo and forgets the sink thread (test
    // reset).
    static void Reset();

private:
    static void WriteMachine(std::string_view text);
    // The stream a line is put together in: the thread's own, kept with its capacity so a line
    // logged during play allocates nothing once lines that long have been written, or a fresh
    // one while the thread's is taken (a sink that logs).
    class LineBuffer {
    public:
        LineBuffer();
        ~LineBuffer();
        LineBuffer(const LineBuffer&) = delete;
        LineBuffer& operator=(const LineBuffer&) = delete;
        std::ostringstream& Stream() { return *stream; }

    private:
        std::ostringstream* stream;
        bool own;
    };
    template <class... A> static void Emit(LogLevel level, const A&... a) {
        LineBuffer line;
        (line.Stream() << ... << a);
        Write(level, line.Stream().view());
    }
};

}  // namespace Engine
