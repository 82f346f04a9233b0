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
    // A fact about this machine rather than about the run (its GPU, its sound device): written
    // as an information line, but the trace leaves it out, so a run's trace reads the same on
    // any machine and a record made on one replays on another.
    template <class... A> static void Machine(const A&... a) { WriteMachine(Join(a...)); }
    // True inside the sinks' calls for a Machine line.
    static bool WritingMachineLine();

    // Adds a sink called for every line, on the thread that wrote it; returns its id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Standard-error echo is on by default; tests and quiet runs turn it off.
    static void SetEchoToStderr(bool on);
    // Removes every sink and restores the echo (test reset).
    static void Reset();

private:
    static void WriteMachine(std::string_view text);
    template <class... A> static std::string Join(const A&... a) {
        std::ostringstream s;
        (s << ... << a);
        return s.str();
    }
};

}  // namespace Engine
