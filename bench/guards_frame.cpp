// One headless frame of a level with guards, split into the vision cones' ray casts and
// everything else, beside the same rays cast through bare btCollisionWorld::rayTest on an
// equivalent Bullet world. The levels: the heaviest shipped level (most guards), built by the
// shipped spawner and walked by the patient autoplay player from its spawn point, frame by frame
// (the player's own look-ahead is not timed); the guard hall of the guard tests (eight patrolling
// guards, walls, crates, the player hidden in a closed corner and walking into its walls); and
// the frame-cost sweep, one big room with 1, 8, 32 and 128 guards among pillars. Counts heap
// allocations per frame of the benchmark thread (global operator new and Bullet's allocator).
// Then the drawing of that heaviest level as the player sees it, in a hidden 1280 x 720 window
// (Mesa's llvmpipe under Xvfb here), with and without the sun's shadow map, so the map's cost
// shows on its own; a headless run never draws and pays nothing for it.
//
//   bench_guards_frame                  # prints the split and ratios, then the benchmarks
//   bench_guards_frame --skip-summary   # the benchmarks only (for profiling one of them)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Portico/SaveData.h"
#include "autoplay/PatientPlayer.h"
#include "bench/BenchAllocations.h"
#include "bench/ConeRays.h"
#include "bench/SummaryMain.h"
#include "engine/Backend/Window.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Content/Template.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/PhysicsScene/Physics.h"
#include "engine/Graphics/Graphics.h"
#include "engine/Graphics/Light.h"
#include "engine/Render/Internal/Renderer.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/World.h"
#include "engine/Testing/TestDisplay.h"
#include "engine/Testing/TestEngine.h"
#include "game/AIHandle.h"
#include "game/FieldOfView.h"
#include "game/FirstPersonController.h"
#include "plugins/TouchInput/TouchControls.h"
#include "plugins/Waypoints/WaypointFollower.h"

namespace {
uint64_t Allocations() { return BenchAllocations::Count(); }
}  // namespace

namespace {

using Engine::Vector3;
using ConeRays::BulletMirror;
using ConeRays::ConeRay;

constexpr float Frame = 0.02f;  // one physics step per frame
constexpr const char* HallPath = HS_DEFAULT_RESOURCES_DIR "/../tests/guards/fixtures/Levels/GuardHall.json";

// A running level: the engine on the virtual clock, the level, the player rig walking, warmed up.
class Level {
public:
    Engine::TestEngine engine{Frame};
    std::vector<FieldOfView*> cones;
    std::vector<AIHandle*> guards;
    FirstPersonController* player = nullptr;  // shipped levels only
    Engine::GameObject* root = nullptr;       // shipped levels only: the level's root

    // The guard hall fixture.
    static std::unique_ptr<Level> Hall() {
        auto level = std::make_unique<Level>();
        Engine::Json doc = Engine::ContentLoader::ReadFile(HallPath);
        if (doc.is_discarded()) return nullptr;
        Engine::Template hall(std::move(doc), HallPath);
        Engine::GameObject* root = Engine::Instantiate(hall);
        if (!root) return nullptr;
        Engine::Transform* spawn = root->GetTransform().Find("SpawnPoint");
        level->SpawnPlayer(spawn ? spawn->Position() : Vector3{12, 0, 12}, 225);
        level->Warm();
        return level;
    }

    // Shipped level `number` as the spawner builds it, the rig at its spawn point, warmed up
    // standing still.
    static std::unique_ptr<Level> Shipped(int number) {
        auto level = std::make_unique<Level>();
        using HalvaneInteractive::Portico::SaveData;
        SaveData::Instance = std::make_unique<SaveData>();
        SaveData::Instance->Level = number;
        auto rigTemplate = Engine::Resources::Load<Engine::Template>("Templates/Player/PlayerRig");
        auto spawnerTemplate = Engine::Resources::Load<Engine::Template>("Templates/LevelSpawner");
        if (!rigTemplate || !spawnerTemplate) return nullptr;
        Engine::GameObject* rig = Engine::Instantiate(*rigTemplate);
        Engine::GameObject* spawner = Engine::Instantiate(*spawnerTemplate);
        level->Step();
        if (!rig || !spawner || spawner->GetTransform().ChildCount() != 1) return nullptr;
        level->player = rig->GetComponent<FirstPersonController>();
        level->root = &spawner->GetTransform().GetChild(0)->GetGameObject();
        // Past the last level the spawner starts over at the first.
        if (!level->player || level->root->Name() != "Level" + std::to_string(number)) return nullptr;
        TouchInput::TouchControls::ReleaseAxes(TouchInput::TouchControls::DefaultJoystick);
        level->Warm();
        return level;
    }

    // One square room with `count` guards patrolling cells of a grid, pillars between the cells,
    // and the player shut in a box outside the room.
    static std::unique_ptr<Level> BigRoom(int count) {
        auto level = std::make_unique<Level>();
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        constexpr float Cell = 8;
        const float half = side * Cell / 2;
        auto wall = [](Vector3 at, Vector3 size) {
            Engine::GameObject* w = Engine::GameObject::Create("Wall");
            w->GetTransform().SetPosition(at);
            auto* box = w->AddComponent<Engine::BoxCollider>();
            box->size = size;
            box->ApplyShape();
        };
        wall({0, -0.1f, 0}, {2 * half + 20, 0.2f, 2 * half + 20});
        for (float s : {-1.0f, 1.0f}) {
            wall({0, 1.5f, s * half}, {2 * half, 3, 0.3f});
            wall({s * half, 1.5f, 0}, {0.3f, 3, 2 * half});
        }
        for (int x = 1; x < side; ++x)
            for (int z = 1; z < side; ++z) wall({-half + x * Cell, 1.5f, -half + z * Cell}, {0.8f, 3, 0.8f});
        // The player's box, outside the room.
        const Vector3 box{half + 5, 0, half + 5};
        for (float s : {-1.0f, 1.0f}) {
            wall(box + Vector3{0, 1.5f, s * 1.5f}, {3.3f, 3, 0.3f});
            wall(box + Vector3{s * 1.5f, 1.5f, 0}, {0.3f, 3, 3.3f});
        }
        auto guardTemplate = Engine::Resources::Load<Engine::Template>("Templates/Guard/Guard");
        if (!guardTemplate) return nullptr;
        for (int i = 0; i < count; ++i) {
            const Vector3 c{-half + Cell * (static_cast<float>(i % side) + 0.5f), 0,
                            -half + Cell * (static_cast<float>(i / side) + 0.5f)};
            const std::vector<Vector3> loop{c + Vector3{-2, 0, -2}, c + Vector3{2, 0, -2}, c + Vector3{2, 0, 2},
                                            c + Vector3{-2, 0, 2}};
            Engine::GameObject* g = Engine::Instantiate(*guardTemplate, loop[static_cast<size_t>(i % 4)], {});
            if (!g) return nullptr;
            auto* path = g->GetComponent<Waypoints::WaypointFollower>();
            path->waypoints = loop;
            path->startPoint = (i + 1) % 4;
        }
        Engine::GameObject* point = Engine::GameObject::Create("PathPoint");
        point->SetTag("PathPoint");
        point->GetTransform().SetPosition(box + Vector3{1, 0.5f, 1});
        level->SpawnPlayer(box, 45);
        level->Warm();
        return level;
    }

    Level() { Engine::Resources::SetRoot(HS_DEFAULT_RESOURCES_DIR); }
    ~Level() { HalvaneInteractive::Portico::SaveData::Instance.reset(); }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    void Step() { engine.StepFrames(1); }

    // Rebuilds every cone once, as the frame's LateUpdate does.
    void RebuildCones() {
        for (FieldOfView* cone : cones) cone->DrawFieldOfView();
    }

    void CaptureRays(std::vector<ConeRay>& out) const { ConeRays::CaptureAll(cones, out); }

private:
    void SpawnPlayer(Vector3 feet, float yaw) {
        auto rig = Engine::Resources::Load<Engine::Template>("Templates/Player/PlayerRig");
        if (rig) Engine::Instantiate(*rig, feet + Vector3{0, 0.96f, 0}, Engine::Quaternion::Euler(0, yaw, 0));
        // Walking into the corner's walls keeps the capsule sliding every step.
        TouchInput::TouchControls::HoldAxes(TouchInput::TouchControls::DefaultJoystick, 0.3f, 1.0f);
    }
    void Warm() {
        engine.StepFrames(300);  // past the first mood refreshes; every buffer has grown
        Engine::World::AllComponents();
        for (Engine::Component* c : Engine::World::AllComponents()) {
            if (auto* cone = dynamic_cast<FieldOfView*>(c)) cones.push_back(cone);
            if (auto* guard = dynamic_cast<AIHandle*>(c)) guards.push_back(guard);
        }
    }
};

// Mean nanoseconds of `work` over `rounds` calls.
template <class F> double TimeEach(int rounds, F&& work) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) work();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / rounds;
}

struct Split {
    double frame = 0, cones = 0, engineRays = 0, bulletRays = 0;
    double frameAllocs = 0, coneAllocs = 0;
    size_t rays = 0, agree = 0, sampled = 0, sightings = 0;
};

Split Measure(Level& level, int rounds) {
    Split s;
    uint64_t a0 = Allocations();
    s.frame = TimeEach(rounds, [&] { level.Step(); });
    s.frameAllocs = double(Allocations() - a0) / rounds;
    a0 = Allocations();
    s.cones = TimeEach(rounds, [&] { level.RebuildCones(); });
    s.coneAllocs = double(Allocations() - a0) / rounds;
    for (AIHandle* g : level.guards) s.sightings += g->TargetAcquired;

    std::vector<ConeRay> rays;
    level.CaptureRays(rays);
    s.rays = rays.size();
    BulletMirror bullet;
    float sink = 0;
    s.engineRays = TimeEach(rounds, [&] {
        for (const ConeRay& r : rays) {
            Engine::PhysicsHit hit;
            if (Engine::Physics::Raycast(r.origin, r.direction, hit, r.length, r.mask, Engine::QueryTriggers::Ignore))
                sink += hit.distance;
        }
    });
    s.bulletRays = TimeEach(rounds, [&] {
        for (const ConeRay& r : rays) {
            float d = 0;
            if (bullet.Cast(r, d)) sink += d;
        }
    });
    benchmark::DoNotOptimize(sink);
    for (const ConeRay& r : rays) {
        Engine::PhysicsHit hit;
        float d = 0;
        const bool e = Engine::Physics::Raycast(r.origin, r.direction, hit, r.length, r.mask, Engine::QueryTriggers::Ignore);
        const bool b = bullet.Cast(r, d);
        s.agree += e == b && (!e || std::fabs(hit.distance - d) <= 1e-3f);
    }
    return s;
}

// The patient player walks the shipped level for `rounds` frames. Each frame's Step is timed on
// its own; the rays its cones cast are captured after it (untimed) and, once the walk is over,
// cast again through the engine and through bare rayTest, so both sides cover the same frames.
Split MeasureWalk(Level& level, int rounds) {
    Split s;
    Autoplay::PatientPlayer patient(*level.player, *level.root);
    std::vector<ConeRay> rays, frameRays;
    rays.reserve(static_cast<size_t>(rounds) * 512);
    double frameNs = 0;
    uint64_t allocs = 0;
    for (int i = 0; i < rounds; ++i) {
        if (patient.WantsToWalk())
            TouchInput::TouchControls::HoldAxes(TouchInput::TouchControls::DefaultJoystick, 0, 1);
        else
            TouchInput::TouchControls::ReleaseAxes(TouchInput::TouchControls::DefaultJoystick);
        const uint64_t a0 = Allocations();
        const auto t0 = std::chrono::steady_clock::now();
        level.Step();
        const auto t1 = std::chrono::steady_clock::now();
        allocs += Allocations() - a0;
        frameNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        level.CaptureRays(frameRays);
        rays.insert(rays.end(), frameRays.begin(), frameRays.end());
        for (AIHandle* g : level.guards) s.sightings += g->TargetAcquired;
    }
    s.frame = frameNs / rounds;
    s.frameAllocs = double(allocs) / rounds;
    const uint64_t a0 = Allocations();
    s.cones = TimeEach(rounds, [&] { level.RebuildCones(); });
    s.coneAllocs = double(Allocations() - a0) / rounds;

    BulletMirror bullet;
    float sink = 0;
    s.engineRays = TimeEach(1, [&] {
        for (const ConeRay& r : rays) {
            Engine::PhysicsHit hit;
            if (Engine::Physics::Raycast(r.origin, r.direction, hit, r.length, r.mask, Engine::QueryTriggers::Ignore))
                sink += hit.distance;
        }
    }) / rounds;
    s.bulletRays = TimeEach(1, [&] {
        for (const ConeRay& r : rays) {
            float d = 0;
            if (bullet.Cast(r, d)) sink += d;
        }
    }) / rounds;
    benchmark::DoNotOptimize(sink);
    s.rays = rays.size() / static_cast<size_t>(rounds);
    for (size_t i = 0; i < rays.size(); i += static_cast<size_t>(rounds)) {
        const ConeRay& r = rays[i];
        Engine::PhysicsHit hit;
        float d = 0;
        const bool e = Engine::Physics::Raycast(r.origin, r.direction, hit, r.length, r.mask, Engine::QueryTriggers::Ignore);
        const bool b = bullet.Cast(r, d);
        s.agree += e == b && (!e || std::fabs(hit.distance - d) <= 1e-3f);
        ++s.sampled;
    }
    return s;
}

void Report(const char* name, const Split& s, size_t guards) {
    std::printf("%s: %zu guards, %zu cone rays per frame (engine and Bullet agree on %zu of a sample of %zu)\n", name,
                guards, s.rays, s.agree, s.sampled ? s.sampled : s.rays);
    std::printf("  whole frame %.1f us: cones %.1f us (their rays alone %.1f us), everything else %.1f us\n",
                s.frame / 1e3, s.cones / 1e3, s.engineRays / 1e3, (s.frame - s.cones) / 1e3);
    std::printf("  the same rays through btCollisionWorld::rayTest: %.1f us; frame / bare rays = %.2f %s\n",
                s.bulletRays / 1e3, s.frame / s.bulletRays, s.frame < s.bulletRays ? "(below 1.0)" : "(NOT below 1.0)");
    std::printf("  allocations: %.3f per frame, %.3f per cone rebuild of all cones; guards seeing the player: %zu\n\n",
                s.frameAllocs, s.coneAllocs, s.sightings);
}

// A hidden window whose renderer draws the live scene of a Level, sun shadows on or off.
class LevelPicture {
public:
    static constexpr int Width = 1280, Height = 720;

    LevelPicture() {
        Engine::TestDisplay::Acquire();
        Engine::WindowSettings settings;
        settings.width = Width;
        settings.height = Height;
        settings.hidden = true;
        settings.vsync = false;
        settings.msaaSamples = 0;
        ready = window.Open(settings) && renderer.Initialize();
    }
    ~LevelPicture() {
        renderer.Shutdown();
        window.Close();
        Engine::TestDisplay::Release();
    }
    LevelPicture(const LevelPicture&) = delete;
    LevelPicture& operator=(const LevelPicture&) = delete;

    bool Ready() const { return ready; }
    const Engine::RenderStats& Stats() const { return renderer.Stats(); }

    // Builds and draws one frame of the scene and waits for the GPU to finish it (the pixels read
    // back), as the game's frame does before its swap.
    void Draw(bool shadows) {
        Engine::Graphics::BuildFrame(renderer, Width, Height);
        Engine::DirectionalLight light = renderer.Light();
        light.shadowStrength = shadows ? 0.85f : 0.0f;
        renderer.SetLight(light);
        renderer.EndFrame();
        int w = 0, h = 0;
        renderer.ReadPixels(pixels, w, h);
    }

private:
    Engine::Window window;
    Engine::Renderer renderer;
    std::vector<uint8_t> pixels;
    bool ready = false;
};

// The scene has no sun of its own outside the play scene; the level gets the play scene's.
void AddSun() {
    Engine::GameObject* sun = Engine::GameObject::Create("Directional Light");
    sun->GetTransform().SetRotation(Engine::Quaternion::Euler(50, -30, 0));
    sun->AddComponent<Engine::Light>();
}

void ReportShadowCost(int number) {
    auto level = Level::Shipped(number);
    if (!level) return;
    AddSun();
    LevelPicture picture;
    if (!picture.Ready()) {
        std::printf("shadow map: no OpenGL window here, not measured\n\n");
        return;
    }
    // Into the level: the patient player walks 20 s, so the view holds guards, lamps and walls.
    Autoplay::PatientPlayer patient(*level->player, *level->root);
    for (int i = 0; i < 1000; ++i) {
        if (patient.WantsToWalk()) TouchInput::TouchControls::HoldAxes(TouchInput::TouchControls::DefaultJoystick, 0, 1);
        else TouchInput::TouchControls::ReleaseAxes(TouchInput::TouchControls::DefaultJoystick);
        level->Step();
    }
    TouchInput::TouchControls::ReleaseAxes(TouchInput::TouchControls::DefaultJoystick);
    for (bool shadows : {false, true}) picture.Draw(shadows);  // warm: uploads, the map's texture
    constexpr int Rounds = 60;
    double ms[2] = {0, 0};
    int casters = 0, calls[2] = {0, 0};
    for (int i = 0; i < Rounds; ++i)
        for (bool shadows : {false, true}) {
            ms[shadows] += TimeEach(1, [&] { picture.Draw(shadows); }) / 1e6 / Rounds;
            calls[shadows] = picture.Stats().drawCalls;
            if (shadows) casters = picture.Stats().shadowCasters;
        }
    std::printf("shipped level %d drawn at %d x %d (shadow map %d x %d texels over %.0f m):\n", number,
                LevelPicture::Width, LevelPicture::Height, Engine::Renderer::ShadowResolution,
                Engine::Renderer::ShadowResolution, Engine::Renderer::ShadowDistance);
    std::printf("  without shadows %.2f ms (%d draw calls), with shadows %.2f ms (%d draw calls, %d casters):\n"
                "  the shadow map costs %.2f ms a frame (%.0f%%)\n\n",
                ms[0], calls[0], ms[1], calls[1], casters, ms[1] - ms[0], 100.0 * (ms[1] - ms[0]) / ms[0]);
}

// The shipped level with the most guards.
int HeaviestShippedLevel() {
    int best = 0;
    size_t most = 0;
    for (int n = 1;; ++n) {
        auto level = Level::Shipped(n);
        if (!level) break;
        if (level->guards.size() > most) {
            most = level->guards.size();
            best = n;
        }
    }
    return best;
}

void Summary() {
    if (const int n = HeaviestShippedLevel()) {
        auto level = Level::Shipped(n);
        constexpr int WalkFrames = 1500;  // 30 s of play: the player is well into the level
        Report(("shipped level " + std::to_string(n) + ", walked " + std::to_string(WalkFrames) + " frames").c_str(),
               MeasureWalk(*level, WalkFrames), level->guards.size());
        level.reset();
        ReportShadowCost(n);
    } else {
        std::printf("no shipped level loaded\n");
    }
    {
        auto hall = Level::Hall();
        if (!hall) {
            std::printf("the guard hall fixture %s did not load\n", HallPath);
            return;
        }
        Report("guard hall fixture", Measure(*hall, 2000), hall->guards.size());
    }
    for (int n : {1, 8, 32, 128}) {
        auto room = Level::BigRoom(n);
        if (!room) return;
        Report(("big room, " + std::to_string(n) + " guards").c_str(), Measure(*room, n >= 128 ? 300 : 1000),
               room->guards.size());
    }
}

void SetAllocationCounter(benchmark::State& state, uint64_t before) {
    state.counters["allocs/frame"] = benchmark::Counter(double(Allocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_GuardHallFrame(benchmark::State& state) {
    auto hall = Level::Hall();
    const uint64_t before = Allocations();
    for (auto _ : state) hall->Step();
    SetAllocationCounter(state, before);
}
BENCHMARK(BM_GuardHallFrame)->Unit(benchmark::kMicrosecond);

void BM_GuardHallConeRebuild(benchmark::State& state) {
    auto hall = Level::Hall();
    const uint64_t before = Allocations();
    for (auto _ : state) hall->RebuildCones();
    SetAllocationCounter(state, before);
}
BENCHMARK(BM_GuardHallConeRebuild)->Unit(benchmark::kMicrosecond);

void BM_GuardHallConeRaysBullet(benchmark::State& state) {
    auto hall = Level::Hall();
    std::vector<ConeRay> rays;
    hall->CaptureRays(rays);
    BulletMirror bullet;
    float sink = 0;
    for (auto _ : state)
        for (const ConeRay& r : rays) {
            float d = 0;
            if (bullet.Cast(r, d)) sink += d;
        }
    benchmark::DoNotOptimize(sink);
    state.counters["rays"] = double(rays.size());
}
BENCHMARK(BM_GuardHallConeRaysBullet)->Unit(benchmark::kMicrosecond);

void BM_BigRoomFrame(benchmark::State& state) {
    auto room = Level::BigRoom(static_cast<int>(state.range(0)));
    const uint64_t before = Allocations();
    for (auto _ : state) room->Step();
    SetAllocationCounter(state, before);
    state.counters["guards"] = double(room->guards.size());
}
BENCHMARK(BM_BigRoomFrame)->Arg(1)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunSummaryAndBenchmarks(argc, argv, Summary); }
