/*
 * Collects per-frame measurements, writes them as JSON lines and condenses the times into a
 * summary. Event gathers names until Record writes them out with the frame and clears them, so a
 * frame's events must arrive before its Record. Finish closes the file and sums up.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace App {

namespace {
constexpr size_t FileBuffer = 1 << 20;

// Nearest-rank percentile of sorted values.
double Percentile(const std::vector<uint32_t>& sorted, double p) {
    // Adding just under 1 before truncating rounds the rank up: 150 values at 0.99 give 148.5,
    // hence rank 149 and index 148. The input must not be empty.
    size_t rank = static_cast<size_t>(p * static_cast<double>(sorted.size()) + 0.999999);
    if (rank < 1) rank = 1;
    return sorted[std::min(rank, sorted.size()) - 1];
}

void AppendQuoted(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    out += '"';
}
}  // namespace

FrameTimeSummary SummarizeFrameTimes(std::vector<uint32_t>& us) {
    FrameTimeSummary s;
    s.frames = us.size();
    if (us.empty()) return s;
    std::sort(us.begin(), us.end());
    size_t n = us.size();
    // An even count averages the middle two, so 10, 20, 30, 40 give 25. Converting to double first
    // keeps the sum from overflowing 32 bits.
    s.medianUs = n % 2 ? us[n / 2] : (static_cast<double>(us[n / 2 - 1]) + us[n / 2]) / 2;
    s.p99Us = Percentile(us, 0.99);
    s.maxUs = us.back();
    for (uint32_t t : us) {
        s.over2xMedian += t > 2 * s.medianUs;
        s.over16ms += t > 16700;
        s.over700ms += t > 700000;
    }
    return s;
}

std::string FormatSummary(const FrameTimeSummary& s) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "frame-stats: %zu frames, median %.0f us, p99 %.0f us, max %.0f us; over 2x median %zu, over 16.7 ms "
                  "%zu, over 700 ms %zu",
                  s.frames, s.medianUs, s.p99Us, s.maxUs, s.over2xMedian, s.over16ms, s.over700ms);
    return line;
}

FrameStats::~FrameStats() {
    if (file) std::fclose(file);
}

bool FrameStats::Open(const std::string& path, std::string& error) {
    file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    buffer.resize(FileBuffer);
    // Must come before the first write, and the buffer must outlive the open file; the destructor
    // closes the file before the members go.
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    events.reserve(64 * 1024);
    times.reserve(1 << 20);
    return true;
}

void FrameStats::Event(const std::string& name) {
    if (!file) return;
    if (!events.empty()) events += ',';
    AppendQuoted(events, name);
}

void FrameStats::Record(long frame, uint32_t us, size_t allocs) {
    if (!file) return;
    times.push_back(us);
    if (std::fprintf(file, "{\"frame\":%ld,\"us\":%u,\"allocs\":%zu,\"events\":[%s]}\n", frame, us, allocs, events.c_str()) < 0)
        failed = true;
    events.clear();
}

bool FrameStats::Finish(FrameTimeSummary& summary) {
    summary = SummarizeFrameTimes(times);
    if (!file) return !failed;
    // Closing flushes the buffered lines, so a full disk may show up only here. Clearing the
    // pointer keeps the destructor from closing twice and turns later Event and Record calls into
    // no-ops.
    if (std::fclose(file) != 0) failed = true;
    file = nullptr;
    return !failed;
}

}  // namespace App
