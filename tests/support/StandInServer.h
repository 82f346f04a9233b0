#pragma once
// The stand-in product server on a free loopback port for game-side tests: the shipped demo data
// (or a folder of the test's own), and the game's addresses pointed at it while alive.
// Header-only, for any test folder.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/Testing/TestEngine.h"
#include "engine/Web/WebRequest.h"
#include "shared/ProductServer.h"
#include "tools/product-server/Server.h"

namespace TestSupport {

class StandInServer {
public:
    // Starts the server; the engine must be running (the addresses are reset with it).
    explicit StandInServer(std::string dataDir = HS_PRODUCT_SERVER_DATA_DIR) {
        StandIn::ServerOptions options;
        options.dataDir = std::move(dataDir);
        server = std::make_unique<StandIn::Server>(std::move(options));
        std::string error;
        started = server->Start(error);
        EXPECT_TRUE(started) << error;
        EXPECT_TRUE(HalvaneInteractive::Shared::ProductServer::SetBaseAddress(server->BaseUrl()));
        EXPECT_TRUE(HalvaneInteractive::Shared::ProductServer::SetRegionAddress(server->BaseUrl()));
    }
    // Aborts the requests still in flight before the server goes, so none outlives it.
    ~StandInServer() {
        Engine::WebRequest::Shutdown();
        server->Stop();
    }
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    StandIn::Server& operator*() const { return *server; }
    StandIn::Server* operator->() const { return server.get(); }

    // The form fields of every logged request to `path`, in order, as [[name, value]...] (the
    // signature's value hidden).
    std::vector<nlohmann::ordered_json> FieldsOf(const std::string& path) const {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& line : server->Requests())
            if (line["path"] == path) out.push_back(line["fields"]);
        return out;
    }

private:
    std::unique_ptr<StandIn::Server> server;
    bool started = false;
};

// Runs frames until `condition` holds, sleeping a millisecond of real time between frames so the
// loopback server's replies can arrive; gives up after ten real seconds (never reached when
// things work). The virtual clock advances one step per frame as always.
template <class Condition>
bool StepUntilReal(Engine::TestEngine& engine, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs frames until no web request is in flight (see StepUntilReal).
inline bool StepUntilRepliesArrived(Engine::TestEngine& engine) {
    return StepUntilReal(engine, [] { return Engine::WebRequest::InFlightCount() == 0; });
}

}  // namespace TestSupport
