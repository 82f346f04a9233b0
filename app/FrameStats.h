#pragma once
// The --frame-stats profile: one JSON line per frame with its real time in microseconds, the
// heap allocations the main thread made in it and the names of the trace events it wrote; at
// the end a summary of the frame times. Writing goes through a large stdio buffer, and the
// per-frame bookkeeping reuses its buffers, so profiling adds no allocation to the frames.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace App {

struct FrameTimeSummary {
    size_t frames = 0;
    double medianUs = 0, p99Us = 0, maxUs = 0;
    size_t over2xMedian = 0, over16ms = 0, over700ms = 0;
};

// Summary of frame times (microseconds); `us` is reordered.
FrameTimeSummary SummarizeFrameTimes(std::vector<uint32_t>& us);
std::string FormatSummary(const FrameTimeSummary& s);

class FrameStats {
public:
    ~FrameStats();
    // False (with the reason in `error`) when the file cannot be created.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return file != nullptr; }
    // Called by the trace observer: the event belongs to the frame being measured.
    void Event(const std::string& name);
    void Record(long frame, uint32_t us, size_t allocs);
    // Closes the file and returns the summary; false when a line could not be written.
    bool Finish(FrameTimeSummary& summary);

private:
    std::FILE* file = nullptr;
    std::vector<char> buffer;
    std::string events;  // the frame's names, already quoted and comma-separated
    std::vector<uint32_t> times;
    bool failed = false;
};

}  // namespace App
