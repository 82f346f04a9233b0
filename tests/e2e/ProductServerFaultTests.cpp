// The shipped game against the stand-in product server on loopback, healthy and failing: the
// start-up never waits for the server, whatever it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "GameRun.h"
#include "tests/productserver/ProductServerTestSupport.h"
#include "tests/support/LoopbackPort.h"

namespace {

using StandIn::Testing::FaultOf;
using TestSupport::ClosedPort;


struct Outcome {
    int exitCode = -1;
    std::optional<double> menuOpened;  // game time of the first main-menu panel
    bool won = false;
    std::vector<std::string> logs;
    std::vector<Engine::Json> traced;  // the game's "request" events
    std::vector<nlohmann::ordered_json> requests;
};

// One level of the patient bot against a stand-in answering every path with `fault` ("" healthy;
// "down" for no server at all).
Outcome Play(const std::string& fault) {
    StandIn::ServerOptions options;
    options.dataDir = HS_PRODUCT_SERVER_DATA_DIR;
    StandIn::Server server(options);
    std::string error;
    EXPECT_TRUE(server.Start(error)) << error;
    if (!fault.empty() && fault != "down") server.SetFault(StandIn::FaultTable::AnyPathKey, FaultOf(fault));
    const std::string url = fault == "down" ? "http://127.0.0.1:" + std::to_string(ClosedPort()) : server.BaseUrl();

    GameRun game;
    EXPECT_TRUE(game.Run({"--autoplay", "--levels", "1", "--seconds", "300", "--server", url, "--region-server", url}));
    Outcome out;
    out.exitCode = game.exitCode;
    for (const auto& e : game.Events("panel"))
        if (!out.menuOpened && e["name"] == "MainMenu" && e["active"] == true) out.menuOpened = e["time"].get<double>();
    out.won = !game.Events("win").empty();
    for (const auto& e : game.Events("log")) out.logs.push_back(e["text"]);
    out.traced = game.Events("request");
    server.Stop();
    out.requests = server.Requests();
    return out;
}

// A log line that begins with `prefix` and holds `part`.
bool AnyLogHas(const Outcome& o, const std::string& part, const std::string& prefix = "") {
    for (const auto& l : o.logs)
        if (l.starts_with(prefix) && l.find(part) != std::string::npos) return true;
    return false;
}

// The first traced request to `path`, or null.
const Engine::Json* Traced(const Outcome& o, const char* path) {
    auto found = std::find_if(o.traced.begin(), o.traced.end(), [&](const Engine::Json& e) { return e["path"] == path; });
    return found == o.traced.end() ? nullptr : &*found;
}

TEST(ProductServerRun, AHealthyServerSyncsTheProjectAndItsPlacementsAtStart) {
    const Outcome healthy = Play("");
    EXPECT_EQ(healthy.exitCode, 0);
    EXPECT_TRUE(healthy.won);
    EXPECT_TRUE(AnyLogHas(healthy, "Portico: Project record fetched from server for Project ID: 1001 - Platform: Google"));
    EXPECT_TRUE(AnyLogHas(healthy, "Portico: Project ad placements fetched from server for Project ID: 1001 - Platform: Google"));
    EXPECT_TRUE(AnyLogHas(healthy, "Coinrise: Mediation data fetched from server !"));
    ASSERT_FALSE(healthy.requests.empty());
    for (const auto& r : healthy.requests) EXPECT_EQ(r["outcome"], "ok") << r.dump();
    // The game's trace has the exchanges the stand-in logged.
    for (const char* path : {"/ptk/fetchproject.php", "/ptk/fetchadplacements.php", "/tg/fetchServerAdIds.php"}) {
        const Engine::Json* found = Traced(healthy, path);
        ASSERT_NE(found, nullptr) << path;
        EXPECT_EQ((*found)["method"], "POST");
        EXPECT_EQ((*found)["status"], 200);
        EXPECT_EQ((*found)["error"], false);
    }
    // Key fetches still in flight when the run ends are never finished, so never traced.
    EXPECT_LE(healthy.traced.size(), healthy.requests.size());
}

TEST(ProductServerRun, TheGameReachesTheMenuOnTheAssetsValuesAndPlaysWhateverTheServerDoes) {
    const Outcome healthy = Play("");
    ASSERT_TRUE(healthy.menuOpened);
    struct Case {
        const char* fault;
        const char* error;  // a part of the kit's error line; null: still waiting when the run ends
        int status;         // of the traced project request
    };
    const Case cases[] = {
        {"down", "Couldn't connect to server", 0},
        {"delay=5000", nullptr, 0},
        {"status=500", "HTTP 500", 500},
        {"drop", "Empty reply from server", 0},
        {"truncate", "transfer closed", 200},  // the status line arrived, half the body did not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const Outcome o = Play(c.fault);
        EXPECT_EQ(o.exitCode, 0);
        ASSERT_TRUE(o.menuOpened);
        EXPECT_LE(*o.menuOpened, 4.0);
        EXPECT_LE(*o.menuOpened, *healthy.menuOpened + 1e-6) << "the server never holds the start-up back";
        EXPECT_TRUE(o.won) << "a level is played";
        EXPECT_FALSE(AnyLogHas(o, "fetched from server")) << "nothing of the server is applied";
        if (c.error) {
            EXPECT_TRUE(AnyLogHas(o, c.error, "Portico: "));
            const Engine::Json* project = Traced(o, "/ptk/fetchproject.php");
            ASSERT_NE(project, nullptr);
            EXPECT_EQ((*project)["error"], true);
            EXPECT_EQ((*project)["status"], c.status);
        }
    }
}

}  // namespace

namespace {

TEST(ProductServerRun, ABadServerAddressStopsTheStartWhereverItCameFrom) {
    struct Case {
        std::vector<std::string> args;
        const char* variable;  // SHADOW_HEIST_SERVER's value, or null to leave it as it is
    };
    const Case cases[] = {
        {{"--server", "ftp://127.0.0.1:21"}, nullptr},
        {{"--server", "http://user@127.0.0.1:8640"}, nullptr},
        {{"--region-server", "127.0.0.1:8640"}, nullptr},
        {{"--server"}, nullptr},
        {{"--frames", "1"}, "http://127.0.0.1:8640/api"},
    };
    const char* previous = std::getenv("SHADOW_HEIST_SERVER");
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.variable ? std::string(" with ") + c.variable : ""));
        if (c.variable) ::setenv("SHADOW_HEIST_SERVER", c.variable, 1);
        GameRun game;
        ASSERT_TRUE(game.Run(c.args));
        EXPECT_EQ(game.exitCode, 2);
        if (saved)
            ::setenv("SHADOW_HEIST_SERVER", saved->c_str(), 1);
        else
            ::unsetenv("SHADOW_HEIST_SERVER");
    }
}

}  // namespace
