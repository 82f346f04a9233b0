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
    template <class... A> static void Info(const A&... a) { Write(LogLevel::Info, Join(a...)); }
    template <class... A> static void Warning(const A&... a) { Write(LogLevel::Warning, Join(a...)); }
    template <class... A> static void Error(const A&... a) { Write(LogLevel::Error, Join(a...)); }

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
    template <class... A> static std::string Join(const A&... a) {
        std::ostringstream s;
        (s << ... << a);
        return s.str();
    }
};

}  // namespace Engine
