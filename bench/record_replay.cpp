// Record and replay: what recording costs a frame, and how fast a record is read back.
//
//   bench_record_replay        # AppendQuietFrame: a frame with one wall-clock reading, as most
//                              # frames of a run are (allocations per frame: 0 once warm);
//                              # ParseKeptRecord: the kept two-level headless record
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "bench/BenchAllocations.h"
#include "engine/Replay/RunRecord.h"

namespace {

void AppendQuietFrame(benchmark::State& state) {
    Engine::RecordedFrame frame;
    std::string out;
    out.reserve(1 << 16);
    std::int64_t clock = 1766700000000000000;
    std::uint64_t frames = 0;
    const auto before = BenchAllocations::Count();
    for (auto _ : state) {
        frame.delta = 1.0f / 60.0f;
        frame.clock.push_back(clock += 16'666'667);
        Engine::RecordEncoding::AppendFrame(out, frame, true);
        frame.Clear();
        if (out.size() > (1 << 15)) out.clear();  // the recorder writes and clears its buffer
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(BenchAllocations::Count() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(AppendQuietFrame);

void ParseKeptRecord(benchmark::State& state) {
    std::ifstream in(HS_RECORD_FIXTURE, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string record = bytes.str();
    std::string error;
    size_t frames = 0;
    for (auto _ : state) {
        auto parsed = Engine::RunRecord::Parse(record, error);
        if (!parsed) {
            state.SkipWithError(error.c_str());
            return;
        }
        frames = parsed->frames.size();
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["bytes"] = static_cast<double>(record.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * record.size()));
}
BENCHMARK(ParseKeptRecord);

}  // namespace

int main(int argc, char** argv) {
    BenchAllocations::Install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
