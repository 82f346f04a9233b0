#pragma once
// Plays a record of a run (RunRecord.h) again: the game runs on the record alone, with no window
// input, no network and no real clock. Each frame gets its recorded length, the recorded input
// events (where the window would feed them), screen size and pause changes; web requests are
// answered with the recorded replies on the frames they arrived; wall-clock readings and the
// data folder's files are the recorded ones. The trace it writes is the recorded one apart from
// `realtime`; it checks every line against the record as it goes and keeps the first that
// differs.
//
//   auto record = RunReplayer::Load("run.shrec", BuildVersion(resources), error);
//   RunReplayer replay(*record);
//   replay.Begin(tempDataFolder, resources, error);   // before Runtime::Start
//   Runtime::Start(...); replay.Attach();
//   for (size_t i = 0; i < replay.FrameCount(); ++i) { replay.BeforeFrame(i); EngineLoop::Frame(); }
//   replay.BeforeFrame(replay.FrameCount()); Runtime::Stop(); replay.Finish();
//   if (replay.Diverged()) puts(replay.Divergence().c_str());
//
// Main thread only.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Replay/RunRecord.h"

namespace Engine {

class RunReplayer {
public:
    // Reads and checks a record: nullopt with a message saying why when it cannot be read, is
    // damaged, or comes from another build than `build`.
    static std::optional<RunRecord> Load(const std::filesystem::path& path, const std::string& build, std::string& error);

    explicit RunReplayer(const RunRecord& record);
    ~RunReplayer();
    RunReplayer(const RunReplayer&) = delete;
    RunReplayer& operator=(const RunReplayer&) = delete;

    // Puts the recorded data files into `dataFolder` (an empty folder of the replay's own) and
    // takes over the trace, the wall clock and the web requests; in trace lines the replay's
    // data and resources folders read as the recorded run's. False (reason in `error`) when a
    // file cannot be written there.
    bool Begin(const std::filesystem::path& dataFolder, const std::filesystem::path& resourcesFolder,
               std::string& error);
    // After Runtime::Start: takes the window's input over.
    void Attach();
    std::size_t FrameCount() const { return record.frames.size(); }
    // Before frame `index` (0 for the first): its length and what came in during it.
    // FrameCount() after the last frame, before Runtime::Stop: what the shutdown read.
    void BeforeFrame(std::size_t index);
    // After Runtime::Stop: checks the shutdown's lines and that no recorded line is left over.
    void Finish();

    bool Diverged() const { return !divergence.empty(); }
    // "the replay differs from the record at frame 812, event `guard`: ..." (empty when it
    // does not).
    const std::string& Divergence() const { return divergence; }

private:
    const RecordedFrame& Current() const;
    void CheckLine(std::string& line);
    void Diverge(std::string text);

    const RunRecord& record;
    std::string dataFolder;
    std::size_t frame = 0;  // the frame being played; FrameCount() while shutting down
    std::size_t reply = 0, clock = 0;
    std::chrono::system_clock::time_point last;
    std::vector<const std::string*> lines;  // every recorded trace line, in order
    std::size_t line = 0;
    std::string divergence;
    bool begun = false;
    bool checking = true;
};

}  // namespace Engine
