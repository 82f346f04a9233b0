// Frames of the shipped play scene while product-server requests are in flight: the stand-in on
// loopback holds every request for a minute, and the frame must cost what it costs without them.
// "max_frame_us" is the slowest frame seen; a frame that waited on the network would show there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"
#include "engine/Web/WebRequest.h"
#include "shared/ProductServer.h"
#include "tools/product-server/Server.h"

namespace {

using Clock = std::chrono::steady_clock;

void PlaySceneFrames(benchmark::State& state) {
    const int inFlight = static_cast<int>(state.range(0));
    Engine::TestEngine engine;
    StandIn::ServerOptions options;
    options.dataDir = HS_PRODUCT_SERVER_DATA_DIR;
    std::string error;
    StandIn::FaultTable faults;
    faults.AddFlag("*:delay=60000", error);
    options.faults = faults;
    StandIn::Server server(options);
    if (!server.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    HalvaneInteractive::Shared::ProductServer::SetBaseAddress(server.BaseUrl());
    Engine::SceneManager::LoadScene("GamePlay");
    engine.StepFrames(120);  // the menu is up and warm

    std::vector<std::shared_ptr<Engine::WebRequest>> requests;
    for (int i = 0; i < inFlight; ++i)
        requests.push_back(HalvaneInteractive::Shared::ProductServer::Post(
            HalvaneInteractive::Shared::ServerPaths::ProjectData, {{"ProjectId", "1001"}, {"Platform", "Google"}}));
    engine.StepFrames(10);  // every transfer has connected and is waiting for its reply

    double slowest = 0;
    for (auto _ : state) {
        const auto begin = Clock::now();
        engine.StepFrames(1);
        slowest = std::max(slowest, std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
    }
    size_t stillWaiting = 0;
    for (const auto& r : requests) stillWaiting += r->IsDone() ? 0 : 1;
    state.counters["in_flight"] = static_cast<double>(stillWaiting);
    state.counters["max_frame_us"] = slowest;
    Engine::WebRequest::Shutdown();
    server.Stop();
}
BENCHMARK(PlaySceneFrames)->Arg(0)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
