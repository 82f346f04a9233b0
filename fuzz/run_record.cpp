// A record of a run (--replay FILE) comes from a player's bug report: any bytes at all. The bytes
// are the record file's content, read by RunRecord::Parse as a replay reads it.
//
// Promises checked: a record is refused with a reason or read whole, never half; what was read
// writes back to bytes that read as the same record (so nothing was invented on the way), and
// every data file it names stays inside the folder a replay puts it in.
#include <cstdint>
#include <string>

#include "engine/Core/Runtime.h"
#include "engine/Replay/RunRecord.h"
#include "fuzz/FuzzSupport.h"

namespace {
std::string Encode(const Engine::RunRecord& r) {
    std::string out;
    Engine::RecordEncoding::AppendHeader(out, r);
    for (const Engine::RecordedFrame& f : r.frames) Engine::RecordEncoding::AppendFrame(out, f, true);
    Engine::RecordEncoding::AppendFrame(out, r.shutdown, false);
    if (r.complete) Engine::RecordEncoding::AppendEnd(out, r.frames.size());
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto record = Engine::RunRecord::Parse(Fuzz::Text(data, size), error);
    if (!record) {
        FUZZ_CHECK(!error.empty(), "a refused record says why");
        return 0;
    }
    for (const Engine::RecordedFile& f : record->files)
        FUZZ_CHECK(!f.path.empty() && f.path[0] != '/' && ("/" + f.path + "/").find("/../") == std::string::npos,
                   "a data file stays inside the replay's folder");
    const std::string again = Encode(*record);
    const auto reread = Engine::RunRecord::Parse(again, error);
    FUZZ_CHECK(reread.has_value(), "a record that was read writes back readable");
    FUZZ_CHECK(Encode(*reread) == again, "a record reads back as itself");
    FUZZ_CHECK(reread->frames.size() == record->frames.size() && reread->complete == record->complete,
               "no frame is gained or lost");
    return 0;
}

// Parsing needs no engine subsystem.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr Startup startup{{}, {}};
    return startup;
}
