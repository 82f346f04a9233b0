// The shipped game's frame, interface and all, against the rays its vision cones cast through
// bare Bullet. The whole game starts as the executable starts it (every subsystem, the splash
// scene, the menus and the level's interface scenes), and the autoplay bot plays the five levels
// patiently, as `shadow-heist --headless --autoplay patient --levels 5` does. A timed frame is
// the engine loop's frame (EventSystem::Process runs in its input phase) plus the interface drawn
// into a sprite batch, as a window's overlay draws it. During each level's run the frames are
// timed one by one (from a second after its start) and the rays of its cones captured after each (untimed); when the run ends,
// or after `MeasuredFrames`, the level's solid colliders are mirrored into a bare Bullet world
// and the captured rays cast through btCollisionWorld::rayTest. The level with the most guards
// is the one the ratio is about: its mean frame over the mean bare-Bullet time of its frames'
// rays, both from this one run. Counts the heap allocations of the timed frames too.
//
//   bench_game_frame                   # prints every level's split, then the benchmarks
//   bench_game_frame --skip-summary    # the benchmarks only
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/AutoplayBot.h"
#include "bench/BenchAllocations.h"
#include "bench/ConeRays.h"
#include "bench/SummaryMain.h"
#include "engine/Content/Json.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Draw2D/SpriteBatch.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/World.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/InterfaceRenderer.h"
#include "game/AIHandle.h"
#include "game/FieldOfView.h"

namespace {

using ConeRays::BulletMirror;
using ConeRays::ConeRay;

constexpr float FrameStep = 1.0f / 60.0f;  // the headless executable's virtual frame
constexpr int WarmFrames = 60;             // one second into each level's run
constexpr int MeasuredFrames = 1800;       // then at most 30 s of it
constexpr int Levels = 5;

struct LevelSplit {
    int level = 0;
    size_t guards = 0;
    int frames = 0;
    double frameNs = 0;       // mean timed frame
    double bulletNs = 0;      // mean bare-Bullet time of one frame's cone rays
    double raysPerFrame = 0;
    uint64_t allocations = 0;  // over the timed frames
    int allocatingFrames = 0;
};

// The game, the bot and the frame: one object per run.
class GameFrames {
public:
    GameFrames() {
        Engine::Resources::SetRoot(HS_DEFAULT_RESOURCES_DIR);
        observer = Engine::Trace::AddObserver([this](const std::string& event, const Engine::Json& fields) {
            if (event == "run_start") {
                runLevel = fields.value("level", 0);
                runEnded = false;
            } else if (event == "win" || event == "loss") {
                runEnded = true;
            }
        });
        AutoplayBot::Settings settings;
        settings.levels = Levels;
        bot = AutoplayBot::Spawn(settings);
        Engine::SceneManager::LoadScene("SplashScreen");
    }
    ~GameFrames() { Engine::Trace::RemoveObserver(observer); }
    GameFrames(const GameFrames&) = delete;
    GameFrames& operator=(const GameFrames&) = delete;

    bool Finished() const { return bot.Get() == nullptr || bot->FinishedRuns() >= Levels; }

    // One frame as a window shows it, less the GPU's part.
    void Frame() {
        engine.StepFrames(1);
        batch.Clear();
        Engine::UI::InterfaceRenderer::Draw(batch);
    }

    // Plays on to the next run and measures its frames; false when the bot is done or stuck.
    bool MeasureNextRun(LevelSplit& out) {
        for (int i = 0; !InRun(); ++i) {
            if (Finished() || i > 60 * 600) return false;
            Frame();
        }
        // Past the level build and its first frames (the components' Start, the first cone
        // meshes): the frames timed are the level's play.
        for (int i = 0; i < WarmFrames && InRun(); ++i) Frame();
        out = {};
        out.level = runLevel;
        cones.clear();
        out.guards = 0;
        for (Engine::Component* c : Engine::World::AllComponents()) {
            if (auto* cone = dynamic_cast<FieldOfView*>(c); cone && cone->IsActiveAndEnabled()) cones.push_back(cone);
            if (dynamic_cast<AIHandle*>(c)) ++out.guards;
        }
        rays.clear();
        double ns = 0;
        while (InRun() && out.frames < MeasuredFrames) {
            const uint64_t a0 = BenchAllocations::Count();
            const auto t0 = std::chrono::steady_clock::now();
            Frame();
            const auto t1 = std::chrono::steady_clock::now();
            const uint64_t made = BenchAllocations::Count() - a0;
            ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
            out.allocations += made;
            out.allocatingFrames += made > 0;
            ++out.frames;
            // Cones of guards taken out this frame are gone with them.
            std::erase_if(cones, [](FieldOfView* c) { return !c->IsAlive() || !c->IsActiveAndEnabled(); });
            ConeRays::CaptureAll(cones, frameRays);
            rays.insert(rays.end(), frameRays.begin(), frameRays.end());
        }
        if (out.frames == 0) return true;
        out.frameNs = ns / out.frames;
        out.raysPerFrame = double(rays.size()) / out.frames;
        BulletMirror bullet;
        float sink = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (const ConeRay& r : rays) {
            float d = 0;
            if (bullet.Cast(r, d)) sink += d;
        }
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sink);
        out.bulletNs = std::chrono::duration<double, std::nano>(t1 - t0).count() / out.frames;
        // Let the run end before looking for the next one.
        while (InRun() && !Finished()) Frame();
        return true;
    }

private:
    bool InRun() const { return runLevel > 0 && !runEnded; }

    Engine::TestEngine engine{FrameStep};
    Engine::Handle<AutoplayBot> bot;
    Engine::SpriteBatch batch;
    int observer = 0;
    int runLevel = 0;
    bool runEnded = true;
    std::vector<FieldOfView*> cones;
    std::vector<ConeRay> rays, frameRays;
};

void Summary() {
    GameFrames game;
    std::vector<LevelSplit> splits;
    LevelSplit s;
    while (game.MeasureNextRun(s))
        if (s.frames > 0) splits.push_back(s);
    if (splits.empty()) {
        std::printf("no level run was measured\n");
        return;
    }
    const LevelSplit* heaviest = &splits.front();
    for (const LevelSplit& l : splits) {
        if (l.guards > heaviest->guards) heaviest = &l;
        std::printf("level %d: %zu guards, %d frames, %.0f cone rays per frame; frame %.1f us, the rays through bare "
                    "Bullet %.1f us, frame / bare rays = %.2f; %llu allocations in %d of the frames\n",
                    l.level, l.guards, l.frames, l.raysPerFrame, l.frameNs / 1e3, l.bulletNs / 1e3, l.frameNs / l.bulletNs,
                    static_cast<unsigned long long>(l.allocations), l.allocatingFrames);
    }
    std::printf("heaviest level %d (%zu guards): frame / bare rays = %.2f %s\n\n", heaviest->level, heaviest->guards,
                heaviest->frameNs / heaviest->bulletNs, heaviest->frameNs <= 0.5 * heaviest->bulletNs ? "(at most 0.5)" : "(ABOVE 0.5)");
}

// The whole game's frame through one patient five-level run, menus and dialogs included.
void BM_GameFrame(benchmark::State& state) {
    auto game = std::make_unique<GameFrames>();
    const uint64_t before = BenchAllocations::Count();
    for (auto _ : state) {
        if (game->Finished()) {
            state.PauseTiming();
            game.reset();
            game = std::make_unique<GameFrames>();
            state.ResumeTiming();
        }
        game->Frame();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(double(BenchAllocations::Count() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunSummaryAndBenchmarks(argc, argv, Summary); }
