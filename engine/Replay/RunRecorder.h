#pragma once
// Writes a record of the running game (RunRecord.h), frame by frame, flushed as it goes, so a
// run that crashes still leaves every frame before the crash.
//
//   RunRecorder recorder;
//   recorder.Begin("run.shrec", header, error);   // before Runtime::Start
//   Runtime::Start(...); recorder.Attach();
//   ... frames ...
//   Runtime::Stop(); recorder.Finish(error);
//
// It takes what the run consumed from outside: the frame lengths, the input events the window
// fed in, the screen size and pause changes, wall-clock readings, web replies, the data folder's
// files at the start, and the trace lines to check a replay against. Main thread only.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Replay/RunRecord.h"

namespace Engine {

class RunRecorder {
public:
    RunRecorder() = default;
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // Opens `path` and writes the header (build, args, seed, headless, folders: filled in by the
    // caller) with the files of `header.dataFolder` as they are now, except those in `skip` (the
    // run's own output files). From then on it takes trace lines, wall-clock readings and web
    // replies. False with the reason when the file cannot be written.
    bool Begin(const std::string& path, RunRecord header, const std::vector<std::filesystem::path>& skip,
               std::string& error);
    // After Runtime::Start: taps the window's input and closes every frame in the record.
    void Attach();
    // After Runtime::Stop: writes what the shutdown traced and the end of the record. False when
    // any of it could not be written.
    bool Finish(std::string& error);
    bool IsOpen() const { return file != nullptr; }
    // The files omitted from the record for their size.
    const std::vector<std::string>& Omitted() const { return omitted; }

private:
    void CloseFrame();
    void Write();

    std::FILE* file = nullptr;
    bool failed = false;
    std::string path;
    std::string buffer;
    RecordedFrame frame;
    std::uint64_t frames = 0;
    std::pair<int, int> screen{0, 0};
    bool paused = false;
    int frameHook = 0;
    std::vector<std::string> omitted;
};

}  // namespace Engine
