/*
 * Captures one run into a record file by tapping the places where outside data enters the engine.
 * Begin opens the file, writes the header with the starting data files and installs the trace,
 * clock and web taps; Attach adds the input tap and the end-of-frame hook. The taps only append to
 * one pending frame. CloseFrame completes that frame, encodes it and empties it, and Write pushes
 * the encoded bytes to disk. What gathers after the last closed frame is written by Finish as the
 * shutdown part.
 */
#include "engine/Replay/RunRecorder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Core/EngineLoop.h"
#include "engine/Core/FrameHooks.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Graphics/Graphics.h"
#include "engine/Graphics/Screen.h"
#include "engine/Platform/WallClock.h"
#include "engine/Storage/Storage.h"
#include "engine/Time/Time.h"

namespace Engine {

namespace {
namespace fs = std::filesystem;

// Every regular file below the folder, by path relative to it, sorted.
void CollectFiles(const fs::path& folder, const std::vector<fs::path>& skip, RunRecord& header) {
    // A missing folder sets the error code at once, so the loop body never runs and the record
    // simply holds no files.
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || Storage::IsTemporaryName(it->path().filename().string())) continue;
        bool skipped = false;
        std::error_code other;
        // Compares file identity, not spelling, so a skipped file is found through another path
        // too. The separate error code keeps a skip path that does not exist from ending the walk.
        for (const fs::path& s : skip) skipped = skipped || fs::equivalent(it->path(), s, other);
        if (!skipped) found.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the same folder give the same record.
    std::sort(found.begin(), found.end());
    for (const fs::path& p : found) {
        std::string relative = fs::relative(p, folder, ec).generic_string();
        // A file of exactly 1048576 bytes is kept, one byte more is omitted. When the size cannot
        // be read, file_size returns the largest value, so that file is listed as omitted too.
        if (fs::file_size(p, ec) > RunRecord::MaxFileBytes) {
            header.omitted.push_back(relative);
            continue;
        }
        std::ifstream in(p, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        header.files.push_back({relative, content.str()});
    }
}
}  // namespace

// Has work only when Finish did not close the file. The taps hold `this`, so they go before the
// object does. No end record is written, so the file reads as incomplete.
RunRecorder::~RunRecorder() {
    if (!file) return;
    Trace::SetLineTap({});
    WallClock::SetSource({});
    WebRequest::SetDeliveryTap({});
    Graphics::SetInputTap({});
    std::fclose(file);
}

bool RunRecorder::Begin(const std::string& recordPath, RunRecord header, const std::vector<fs::path>& skip,
                        std::string& error) {
    path = recordPath;
    file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write the record " + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<fs::path> skipped = skip;
    // The record file already exists here and may lie inside the data folder; without this it
    // would be collected into itself.
    skipped.emplace_back(path);
    CollectFiles(header.dataFolder, skipped, header);
    omitted = header.omitted;
    RecordEncoding::AppendHeader(buffer, header);
    Write();

    Trace::SetLineTap([this](std::string& line) {
        // Strips a copy, so the line that goes on to the trace keeps its `realtime`.
        std::string& kept = frame.trace.emplace_back(line);
        RecordEncoding::RemoveRealtime(kept);
    });
    WallClock::SetSource([this] {
        const auto now = std::chrono::system_clock::now();
        // The value stored is the very reading the caller receives; a second call to the clock
        // would differ.
        frame.clock.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count());
        return now;
    });
    WebRequest::SetDeliveryTap([this](const WebRequest& r) {
        frame.replies.push_back(
            {r.Sequence(), r.StatusCode(), r.IsNetworkError(), r.IsHttpError(), r.Error(), r.Text()});
    });
    return !failed || (error = "cannot write the record " + path, false);
}

void RunRecorder::Attach() {
    Graphics::SetInputTap([this](const InputEvent& e) { frame.input.push_back(e); });
    frameHook = FrameHooks::Add(FramePhase::EndFrame, [this](float) { CloseFrame(); });
}

void RunRecorder::CloseFrame() {
    frame.delta = Time::UnscaledDeltaTime();
    // Headless the screen keeps its virtual size; a replay leaves it there too.
    if (Graphics::ActiveWindow() && screen != std::pair{Screen::Width(), Screen::Height()}) {
        // `screen` starts at 0 by 0, so the first frame with a window records its size, and later
        // frames only a change.
        screen = {Screen::Width(), Screen::Height()};
        frame.screen = screen;
    }
    // There are two states, so a mismatch means a flip: the new value goes into both the
    // remembered state and the frame.
    if (EngineLoop::ApplicationPaused() != paused) frame.paused = paused = !paused;
    RecordEncoding::AppendFrame(buffer, frame, true);
    frame.Clear();
    ++frames;
    Write();
}

void RunRecorder::Write() {
    if (!file || buffer.empty()) return;
    // The flush after each frame is what lets a crashed run keep its closed frames. One failure
    // sticks: later buffers are dropped, the game runs on, and Finish reports it.
    if (!failed && (std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size() || std::fflush(file) != 0))
        failed = true;
    buffer.clear();
}

bool RunRecorder::Finish(std::string& error) {
    if (!file) return true;
    Trace::SetLineTap({});
    RecordEncoding::AppendFrame(buffer, frame, false);
    RecordEncoding::AppendEnd(buffer, frames);
    Write();
    // Closing can still report a failed write, so its result counts as well.
    if (std::fclose(file) != 0) failed = true;
    file = nullptr;
    if (failed) error = "the record " + path + " could not be written completely";
    return !failed;
}

}  // namespace Engine
