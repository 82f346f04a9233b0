// Main-thread time of a frame that saves the game: the save written and flushed to disk within
// the frame (what every save did before the background writer), against the save handed to the
// background writer. The writer's disk work is waited for outside the timed part, so each
// iteration starts with an idle writer, as a real save usually does.
#include <benchmark/benchmark.h>

#include <memory>

#include "Portico/PTK_SaveSystem.h"
#include "Portico/SaveData.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Storage/Storage.h"
#include "engine/Testing/TestEngine.h"

using namespace HalvaneInteractive::Portico;

namespace {

void StartWithProgress() {
    SaveData::Instance = std::make_unique<SaveData>();
    PTK_SaveSystem::LoadProgress();
    SaveData::Instance->Level = 3;
    SaveData::Instance->Coins = 120;
}

void SaveFrameWrittenInTheFrame(benchmark::State& state) {
    Engine::TestEngine engine;
    StartWithProgress();
    const std::string path = PTK_SaveSystem::GetSavePath();
    for (auto _ : state) {
        engine.StepFrames(1);
        ++SaveData::Instance->Coins;
        SaveData::Instance->hashOfSaveData = PTK_SaveSystem::HashGenerator(PTK_SaveSystem::SaveObjectJSON());
        benchmark::DoNotOptimize(
            Engine::Storage::WriteText(path, Engine::ToJsonText(*SaveData::Instance, PTK_SaveSystem::JsonIndent)));
    }
}
BENCHMARK(SaveFrameWrittenInTheFrame)->Unit(benchmark::kMicrosecond);

void SaveFrameHandedToTheWriter(benchmark::State& state) {
    Engine::TestEngine engine;
    StartWithProgress();
    for (auto _ : state) {
        engine.StepFrames(1);
        ++SaveData::Instance->Coins;
        PTK_SaveSystem::SaveProgress();
        state.PauseTiming();
        Engine::Storage::Flush();
        state.ResumeTiming();
    }
}
BENCHMARK(SaveFrameHandedToTheWriter)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
