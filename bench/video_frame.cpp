// Main-thread cost of a frame while a clip plays: the frame takes the picture due from the
// decoding thread and copies it into the texture; it must never wait for a decode. The frames
// are paced like a 60 Hz display (the decoder runs in the pauses, as it would between real
// frames); only the frame itself is timed. "max_frame_us" is the slowest frame seen, and
// "pictures" the share of frames that took a new picture (0.5 for a 30 fps clip at 60 Hz).
// Size 0 x 0 is the same frame with no clip, the baseline the others are read against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/Image.h"
#include "engine/Video/VideoPlayer.h"
#include "tests/video/ClipWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

void PlayingClipFrame(benchmark::State& state) {
    Engine::TestEngine engine;
    const bool baseline = state.range(0) == 0;
    VideoTest::ClipSpec spec;
    spec.width = static_cast<int>(state.range(0));
    spec.height = static_cast<int>(state.range(1));
    spec.colours = {{220, 40, 40}, {40, 60, 220}};
    spec.framesPerColour = 300;  // 20 s: longer than the run
    std::string path = (std::filesystem::path(engine.DataDir()) / "bench.mp4").string();
    if (std::string why = baseline ? "" : VideoTest::WriteClip(path, spec); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    Engine::GameObject* object = Engine::GameObject::Create("Video");
    auto* player = object->AddComponent<Engine::VideoPlayer>();
    player->targetImage = object->AddComponent<Engine::UI::Image>();
    player->url = path;
    if (!baseline) player->Play();
    for (int i = 0; i < 2000 && !baseline && !player->IsPrepared(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.StepFrames(1);
    }
    if (!baseline && !player->IsPrepared()) {
        state.SkipWithError("the clip did not open");
        return;
    }
    long shownBefore = player->FramesShown();
    double slowest = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        const auto begin = Clock::now();
        engine.StepFrames(1);
        double us = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
        slowest = std::max(slowest, us);
        state.SetIterationTime(us / 1e6);
    }
    state.counters["max_frame_us"] = slowest;
    state.counters["pictures"] =
        static_cast<double>(player->FramesShown() - shownBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(PlayingClipFrame)
    ->Args({0, 0})
    ->Args({320, 180})
    ->Args({1280, 720})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
