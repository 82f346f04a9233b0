#pragma once
// The recording every plug-in stand-in keeps of what was asked of it, for tests and the bot:
// one entry per call, with the frame it was made in. A fixed number of the latest calls is
// kept (older ones are dropped first), so a long autoplay run cannot grow it without bound.
//
//   log.Add("BindAxes", "Joystick");
//   EXPECT_EQ(log.Count("BindAxes"), 1);
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Plugins {

// One recorded call.
struct PluginCall {
    uint64_t frame = 0;  // Engine::Time::FrameCount() when the call was made
    std::string call;    // operation name, e.g. "ShowAlertDialogWithSingleButton"
    std::string detail;  // its arguments as text, e.g. "Joystick"
};

class CallLog {
public:
    // Keeps the latest `capacity` calls (at least 1).
    explicit CallLog(size_t capacity = 1024);

    // Records a call made now.
    void Add(std::string_view call, std::string_view detail = {});
    // The kept calls, oldest first (a copy; for tests).
    std::vector<PluginCall> Calls() const;
    // The most recent kept call named `call`; null when none is kept. Valid until the next Add.
    const PluginCall* Last(std::string_view call) const;
    // Number of kept calls named `call`.
    int Count(std::string_view call) const;
    // Calls recorded since the last Clear, including dropped ones.
    uint64_t Total() const { return total; }
    // Forgets everything (engine reset).
    void Clear();

private:
    std::vector<PluginCall> ring;
    size_t head = 0;  // index of the oldest kept call once the ring is full
    size_t capacity;
    uint64_t total = 0;
};

}  // namespace Plugins
