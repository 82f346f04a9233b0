/*
 * Feeds a recorded run back into the engine and compares the trace it produces with the recorded
 * one. Begin restores the data files and installs the trace, clock and web sources; Attach adds
 * input, screen size and pause. These sources read from the frame that BeforeFrame selected, with
 * cursors for the replies and clock readings already used. Trace lines are matched by one running
 * position across the whole record, and the first difference is kept as the result.
 */
#include "engine/Replay/RunReplayer.h"

#include <fstream>
#include <sstream>

#include "engine/Content/Json.h"
#include "engine/Core/EngineLoop.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Graphics/Graphics.h"
#include "engine/Graphics/Screen.h"
#include "engine/Platform/WallClock.h"
#include "engine/Storage/Storage.h"
#include "engine/Time/Time.h"

namespace Engine {

namespace {
namespace fs = std::filesystem;

// The search goes on behind the inserted text, so a replacement that contains the pattern, such as
// "/a" by "/a/b", does not loop for ever.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty() || from == to) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// "frame 812, event `guard`" for a trace line.
std::string Where(const std::string& line) {
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object and
    // ends in the fallback text.
    Json j = Json::parse(line, nullptr, false);
    if (!j.is_object()) return "an unreadable line";
    return "frame " + j.value("frame", Json(0)).dump() + ", event `" + j.value("event", std::string("?")) + "`";
}
}  // namespace

std::optional<RunRecord> RunReplayer::Load(const fs::path& path, const std::string& build, std::string& error) {
    const std::string name = path.string();
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read the record " + name + ": " + ec.message();
        return std::nullopt;
    }
    // Checked before reading, so an oversized file is never pulled into memory. The limit is
    // 268435456 bytes, and a file of exactly that size passes.
    if (size > RunRecord::MaxRecordBytes) {
        error = "the record " + name + " is larger than a record can be (" + std::to_string(size) + " bytes)";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in.good() && !in.eof()) {
        error = "cannot read the record " + name;
        return std::nullopt;
    }
    std::string why;
    std::optional<RunRecord> record = RunRecord::Parse(bytes.str(), why);
    if (!record) {
        error = "the record " + name + " cannot be replayed: " + why;
        return std::nullopt;
    }
    // Another build may trace or read differently, which would show up as a divergence that says
    // nothing about the run.
    if (record->build != build) {
        error = "the record " + name + " was made by build '" + record->build + "' and this is build '" + build +
                "': replay it with the build that made it, or record the run again";
        return std::nullopt;
    }
    if (record->frames.empty()) {
        error = "the record " + name + " holds no complete frame";
        return std::nullopt;
    }
    return record;
}

// Keeps a reference to the record and pointers to its strings, so the caller must leave the record
// alive and unchanged for as long as the replayer exists. Shutdown lines come last, in the order
// the run traced them.
RunReplayer::RunReplayer(const RunRecord& r) : record(r) {
    for (const RecordedFrame& f : record.frames)
        for (const std::string& l : f.trace) lines.push_back(&l);
    for (const std::string& l : record.shutdown.trace) lines.push_back(&l);
}

// If Begin failed while writing files, nothing was installed, and the sources are left as they
// are.
RunReplayer::~RunReplayer() {
    if (!begun) return;
    Trace::SetLineTap({});
    WallClock::SetSource({});
    WebRequest::SetReplySource({});
    Graphics::SetInputSource({});
}

bool RunReplayer::Begin(const fs::path& folder, const fs::path& resourcesFolder, std::string& error) {
    for (const RecordedFile& f : record.files) {
        std::error_code ec;
        const fs::path target = folder / f.path;
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary);
        out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
        // The one check for the whole file: a folder that could not be created, a failed open and
        // a failed write all leave the stream in a failed state by now.
        if (!out.flush()) {
            error = "cannot write the recorded data file " + target.string();
            return false;
        }
    }
    begun = true;
    // The replay's own folders stand in for the recorded run's in what it writes.
    Trace::SetLineTap([this, data = folder.string(), resources = resourcesFolder.string()](std::string& text) {
        // Must come before the check, since the recorded lines name the recorded folders. With
        // "/tmp/replay" standing in for "/data", "/tmp/replay/save" becomes "/data/save", both in
        // the comparison and in the written trace.
        ReplaceAll(text, data, record.dataFolder);
        ReplaceAll(text, resources, record.resourcesFolder);
        CheckLine(text);
    });
    WallClock::SetSource([this] {
        const RecordedFrame& f = Current();
        // Readings are handed out in recorded order. Once the frame's readings are used up, the
        // last one is repeated, so time stands still instead of jumping to the real clock, and the
        // extra read counts as a divergence.
        if (clock < f.clock.size()) {
            last = std::chrono::system_clock::time_point(
                std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(f.clock[clock++])));
        } else {
            Diverge("the replay reads the wall clock more often than the recorded run did, at frame " +
                    std::to_string(frame + 1));
        }
        return last;
    });
    WebRequest::SetReplySource([this](WebReply& next) {
        const RecordedFrame& f = Current();
        // False means this frame has no more replies; those of later frames stay back until
        // BeforeFrame moves on.
        if (reply >= f.replies.size()) return false;
        next = f.replies[reply++];
        return true;
    });
    return true;
}

void RunReplayer::Attach() {
    Graphics::SetInputSource([this] {
        // Unlike replies and clock readings, input has no cursor: each call applies the frame's
        // events again, so it must run once per frame.
        const RecordedFrame& f = Current();
        for (const InputEvent& e : f.input) Input::Apply(e);
        if (f.screen) Screen::SetWindowSize(f.screen->first, f.screen->second);
        if (f.paused) EngineLoop::NotifyApplicationPause(*f.paused);
    });
}

const RecordedFrame& RunReplayer::Current() const {
    return frame < record.frames.size() ? record.frames[frame] : record.shutdown;
}

void RunReplayer::BeforeFrame(std::size_t index) {
    // Index 0 equals the starting value, so the cursors are not reset for the first frame. The
    // recorder puts readings made during startup into that frame: if startup read the clock twice
    // and the frame once, it holds three, and the frame must go on with the third.
    if (index != frame) {
        frame = index;
        reply = clock = 0;
    }
    if (frame < record.frames.size()) Time::SetNextFrameDelta(record.frames[frame].delta);
    // A record cut off by a crash has no shutdown to compare with.
    else if (!record.complete) checking = false;
}

// Compares by position on a copy without `realtime`, leaving the text to be written intact. The
// position advances after a mismatch too, so one extra line shifts all that follow.
void RunReplayer::CheckLine(std::string& text) {
    if (!checking) return;
    std::string bare = text;
    RecordEncoding::RemoveRealtime(bare);
    if (line >= lines.size()) {
        Diverge("the replay differs from the record at " + Where(bare) + ", which the record does not have:\n  replayed: " +
                bare);
    } else if (bare != *lines[line]) {
        Diverge("the replay differs from the record at " + Where(bare) + ":\n  recorded: " + *lines[line] +
                "\n  replayed: " + bare);
    }
    ++line;
}

void RunReplayer::Diverge(std::string text) {
    // Only the first difference is kept, as later ones often just follow from it.
    if (divergence.empty()) divergence = std::move(text);
}

void RunReplayer::Finish() {
    if (!begun) return;
    Trace::SetLineTap({});
    // Catches a replay that stopped short: after 118 matching lines of 120 recorded, it names the
    // line at index 118.
    if (line < lines.size())
        Diverge("the replay ended without the record's " + Where(*lines[line]) + ":\n  recorded: " + *lines[line]);
}

}  // namespace Engine
