#pragma once
// A record of one run of the game: everything from outside that the run consumed, frame by
// frame, so the run can be played again exactly (RunRecorder writes it, RunReplayer plays it).
//
// The file is binary and small: the length of every frame, the input events the window fed in,
// the screen size and pause changes, the wall-clock readings, the replies to web requests, the
// data folder's files as they were at the start, and the run's trace lines (without `realtime`),
// against which a replay checks itself as it goes.
//
//   "SHRECORD" magic, varint format version, then records: tag byte, varint length, payload.
//   H header (JSON: build, args, seed, headless, dataFolder, resourcesFolder, omitted)
//   D a data file (varint path length, path, bytes); all before the first frame
//   I input event, S screen size, P pause, W web reply, C clock reading, T trace line:
//     what happened in the frame that the next F closes
//   F end of a frame (its length, float32)
//   E end of the record (varint frame count); what lies between the last F and E happened
//     while the run shut down
// Integers are little-endian. A record that stops early (the run crashed or was killed) keeps
// every frame written before.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Input/Input.h"
#include "engine/Web/WebRequest.h"

namespace Engine {

struct RecordedFile {
    std::string path;  // relative to the data folder, '/' separated
    std::string bytes;
};

struct RecordedFrame {
    float delta = 0;  // the frame's unscaled length in seconds
    std::vector<InputEvent> input;
    std::optional<std::pair<int, int>> screen;  // the drawable size, when it changed
    std::optional<bool> paused;                 // the application's pause state, when it changed
    std::vector<WebReply> replies;
    std::vector<std::int64_t> clock;  // wall-clock readings, nanoseconds since 1970
    std::vector<std::string> trace;   // trace lines without their `realtime`

    void Clear();
    bool Empty() const;
};

struct RunRecord {
    static constexpr std::uint32_t FormatVersion = 1;
    static constexpr std::string_view Magic = "SHRECORD";
    // Files over this size are not kept (a replay starts without them); the save file and the
    // preferences are far smaller.
    static constexpr std::size_t MaxFileBytes = 1u << 20;
    // The largest record a replay reads.
    static constexpr std::size_t MaxRecordBytes = 256u << 20;

    std::string build;
    std::vector<std::string> args;  // the program's options of the recorded run
    std::uint32_t seed = 0;
    bool headless = true;
    std::string dataFolder;       // absolute, as the recorded run saw it
    std::string resourcesFolder;  // absolute, as the recorded run saw it
    std::vector<std::string> omitted;  // data files too large to keep
    std::vector<RecordedFile> files;
    std::vector<RecordedFrame> frames;
    RecordedFrame shutdown;  // after the last frame, while the run stopped
    bool complete = false;   // the end record was there

    // Parses a whole record; nullopt with the reason in `error` when it is damaged, from another
    // format version, or cut off before its first frame. A record cut off later keeps its
    // complete frames and has `complete` false.
    static std::optional<RunRecord> Parse(std::string_view bytes, std::string& error);
};

// Encoding, for the writer and the tests.
namespace RecordEncoding {
void AppendHeader(std::string& out, const RunRecord& record);  // magic, version, H, D records
void AppendFrame(std::string& out, const RecordedFrame& frame, bool closeFrame);  // content (+ F)
void AppendEnd(std::string& out, std::uint64_t frames);
// Takes the `realtime` field out of a trace line: the one field a replay cannot repeat.
void RemoveRealtime(std::string& line);
}  // namespace RecordEncoding

}  // namespace Engine
