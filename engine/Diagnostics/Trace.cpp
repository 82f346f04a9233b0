/*
 * Turns events into one-line JSON records for a file, a line tap or both, and passes them on to
 * observers. All state sits in one static object shared by the methods. Follow connects log output
 * and scene loads to Write; Open, Close and SetLineTap call it when the takers of lines change, so
 * nothing is subscribed while nobody takes lines.
 */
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
    Trace::LineTap lineTap;
};
State& S() {
    static State s;
    return s;
}
// Log lines and scene loads become events while a file or a line tap takes lines.
void Follow(bool on) {
    auto& s = S();
    // logSink doubles as the subscribed flag, with zero for none. A request for the state already
    // in force does nothing, so the callbacks are not added twice.
    if (on == (s.logSink != 0)) return;
    if (!on) {
        Log::RemoveSink(s.logSink);
        SceneManager::SceneLoaded().RemoveKey(s.sceneKey);
        s.logSink = s.sceneKey = 0;
        return;
    }
    s.logSink = Log::AddSink([](LogLevel level, const std::string& text) {
        if (Log::WritingMachineLine()) return;
        Trace::Write("log", {{"level", LogLevelName(level)}, {"text", text}});
    });
    s.sceneKey = SceneManager::SceneLoaded().AddFunction([](const std::string& name) { Trace::Write("scene", {{"name", name}}); });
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
    Follow(true);
    return true;
}

bool Trace::Close() {
    auto& s = S();
    if (!s.file) return !s.failed;
    // A tap that is still set keeps the log and scene callbacks after the file goes.
    Follow(static_cast<bool>(s.lineTap));
    if (std::fclose(s.file) != 0 && !s.failed) {
        s.failed = true;
        Log::Error("trace: the trace file could not be written completely");
    }
    s.file = nullptr;
    return !s.failed;
}

// Lines are made while a file is open or a line tap takes them (a record keeps them).
bool Trace::IsOpen() { return S().file != nullptr || static_cast<bool>(S().lineTap); }
bool Trace::Wanted() { return IsOpen() || !S().observers.empty(); }

int Trace::AddObserver(Observer observer) {
    auto& s = S();
    s.observers.emplace_back(s.nextObserver, std::move(observer));
    return s.nextObserver++;
}

void Trace::RemoveObserver(int id) { std::erase_if(S().observers, [id](auto& o) { return o.first == id; }); }

void Trace::SetLineTap(LineTap tap) {
    auto& s = S();
    s.lineTap = std::move(tap);
    Follow(s.file || s.lineTap);
}

void Trace::Write(const std::string& event, const Json& fields) {
    auto& s = S();
    // Log events skip the observers, so an observer that logs does not call itself through the
    // sink. Its log line comes out before the line of the event it is handling.
    if (!s.observers.empty() && event != "log") {
        auto observers = s.observers;  // an observer may remove itself
        for (auto& [id, fn] : observers) fn(event, fields);
    }
    if ((!s.file && !s.lineTap) || s.writing) return;
    s.writing = true;
    Json line = Json::object();
    line["frame"] = Time::FrameCount();
    line["time"] = Time::TimeSinceStart();
    line["realtime"] = Time::RealtimeSinceStartup();
    line["event"] = event;
    // Merged last, so an event field named "time" or "frame" replaces the stamp above.
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = v;
    // Invalid UTF-8 in a string becomes U+FFFD here; the default handler would throw.
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.lineTap) s.lineTap(text);
    if (!s.file) {
        s.writing = false;
        return;
    }
    text.push_back('\n');
    const bool written = std::fwrite(text.data(), 1, text.size(), s.file) == text.size() && std::fflush(s.file) == 0;
    // The error is logged while writing is still set, so the sink's call back into Write returns
    // before it makes another line.
    if (!written && !s.failed) {
        s.failed = true;
        Log::Error("trace: cannot write the trace file (", std::strerror(errno), "); later events are lost");
    }
    s.writing = false;
}

}  // namespace Engine
