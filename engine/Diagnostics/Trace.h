#pragma once
// The event trace: one JSON object per line, flushed as it goes, so tests, bot users and anyone
// debugging a run can follow what happened. Every line carries "frame", "time" (scaled game
// seconds), "realtime" and "event", then the event's own fields.
//
//   Trace::Open("run.jsonl");
//   Trace::Write("win", {{"level", 3}});
#include <functional>
#include <string>

#include "engine/Content/Json.h"

namespace Engine {

class Trace {
public:
    // Starts writing to `path` (truncating it); false if it cannot be opened. Log lines and
    // scene loads are traced automatically from then on.
    static bool Open(const std::string& path);
    // Stops writing; false when any line since Open could not be written (a full disk), which
    // is logged once when it happens.
    static bool Close();
    static bool IsOpen();
    // Whether an event would reach anyone (the file, a record, an observer): events written
    // during play build their fields only then, so frames without a listener allocate nothing.
    static bool Wanted();
    // Writes one event line (when open) and hands the event to every observer (always).
    // `fields` must be a JSON object.
    static void Write(const std::string& event, const Json& fields = Json::object());

    // Observers see every event, with or without a trace file: the autoplay bot follows the
    // game through them. Returns an id for RemoveObserver.
    using Observer = std::function<void(const std::string& event, const Json& fields)>;
    static int AddObserver(Observer observer);
    static void RemoveObserver(int id);

    // Record and replay: while set, every line is made (also with no file open) and handed to
    // the tap, without its newline, before it is written; the tap may rewrite it. Empty removes it.
    using LineTap = std::function<void(std::string& line)>;
    static void SetLineTap(LineTap tap);
};

}  // namespace Engine
