// Cost of the frame loop itself: an empty frame, and a frame where 1,000 objects with three
// updating components each run their Update, FixedUpdate and LateUpdate.
#include <benchmark/benchmark.h>

#include "engine/Core/Runtime.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"

using namespace Engine;

namespace {
class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += 0.5f; }
};
class Mover : public Component {
public:
    void FixedUpdate() override { GetTransform().SetLocalPosition(GetTransform().LocalPosition() + Vector3{0.01f, 0, 0}); }
};
class Watcher : public Component {
public:
    float seen = 0;
    void LateUpdate() override { seen += GetTransform().LocalPosition().x; }
};

void EmptyFrame(benchmark::State& state) {
    TestEngine engine;
    for (auto _ : state) engine.StepFrames(1);
}
BENCHMARK(EmptyFrame);

void ThousandObjectsThreeComponents(benchmark::State& state) {
    TestEngine engine(0.02f);  // one fixed step per frame
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("o");
        go->AddComponent<Spinner>();
        go->AddComponent<Mover>();
        go->AddComponent<Watcher>();
    }
    engine.StepFrames(2);
    for (auto _ : state) engine.StepFrames(1);
    // 3,000 components each receive one per-frame callback.
    state.counters["ns_per_component_update"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 3000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ThousandObjectsThreeComponents);
}  // namespace

// The frame loop alone: no subsystem.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr Startup startup{};
    return startup;
}

BENCHMARK_MAIN();
