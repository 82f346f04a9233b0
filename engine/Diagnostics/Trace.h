#pragma once
// The event trace: one JSON object per line, flushed as it goes, so tests, bot users and anyone
// debugging a run can follow what happened. Every line carries "frame", "time" (scaled game
// seconds), "realtime" and "event", then the event's own fields.
//
//   Trace::Open("run.jsonl");
//   Trace::Write("win", {{"level", 3}});
#include <string>

#include "engine/Content/Json.h"

namespace Engine {

class Trace {
public:
    // Starts writing to `path` (truncating it); false if it cannot be opened. Log lines and
    // scene loads are traced automatically from then on.
    static bool Open(const std::string& path);
    static void Close();
    static bool IsOpen();
    // Writes one event line; does nothing while closed. `fields` must be a JSON object.
    static void Write(const std::string& event, const Json& fields = Json::object());
};

}  // namespace Engine
