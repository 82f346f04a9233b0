// Frames of the shipped play scene while the house-ad catalogue syncs against the stand-in on
// loopback: "cold" downloads the demo catalogue's twelve creatives (a first start), "warm" finds
// them on disk (every later start). One iteration is one frame; a new sync starts whenever one
// ends. "max_frame_us" is the slowest frame, where a wait on the network or a creative's write
// would show (as would "frames_over_1ms"); "syncs" how many whole syncs the frames covered.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "Tollgate/HalvaneAds/HalvaneAds.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Storage/Storage.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Web/WebRequest.h"
#include "shared/ProductServer.h"
#include "shared/SharedUtils.h"
#include "tools/product-server/Server.h"

namespace {

using Clock = std::chrono::steady_clock;
using HalvaneInteractive::HalvaneAds::HalvaneAds;
using HalvaneInteractive::Shared::SharedUtils;

void CatalogueSyncFrames(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    Engine::TestEngine engine;
    StandIn::ServerOptions options;
    options.dataDir = HS_PRODUCT_SERVER_DATA_DIR;
    StandIn::Server server(options);
    std::string error;
    if (!server.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    HalvaneInteractive::Shared::ProductServer::SetBaseAddress(server.BaseUrl());
    SharedUtils::ProjectID = 1001;
    SharedUtils::Signature = "QNK-DEMO-1001-7f3a9c2e5b1d4086a2c4e6f8091b3d5e";
    SharedUtils::Brand = HalvaneInteractive::Shared::Brands::Quennick;
    SharedUtils::Category = HalvaneInteractive::Shared::ProjectCategory::Action;
    Engine::SceneManager::LoadScene("GamePlay");
    engine.StepFrames(120);  // the menu is up and warm

    Engine::GameObject* object = Engine::GameObject::Create("HouseAds");
    HalvaneAds* ads = nullptr;
    int syncs = 0;
    auto startSync = [&] {
        if (ads) {
            ++syncs;
            Engine::Destroy(ads);
        }
        if (cold)
            for (const char* project : {"2001", "2002", "2003"}) Engine::Storage::DeleteFolderRecursive(project);
        ads = object->AddComponent<HalvaneAds>();
        ads->HalvaneAdsInit();
    };
    startSync();
    double slowest = 0;
    int over1ms = 0;
    for (auto _ : state) {
        if (!ads->IsSyncing()) {
            state.PauseTiming();
            startSync();
            state.ResumeTiming();
        }
        const auto begin = Clock::now();
        engine.StepFrames(1);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
        slowest = std::max(slowest, us);
        over1ms += us > 1000.0;
    }
    state.counters["syncs"] = syncs;
    state.counters["frames_over_1ms"] = over1ms;
    state.counters["max_frame_us"] = slowest;
    Engine::WebRequest::Shutdown();
    server.Stop();
}
BENCHMARK(CatalogueSyncFrames)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
