#pragma once
// A start-up world for the sync tests: the engine, the stand-in product server on loopback and
// the persistent mediation layer; StartSync() adds the splash scene's project-data initializer.
#include <string>
#include <vector>

#include "Portico/PTK_Initializer.h"
#include "Tollgate/Tollgate.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "tests/productserver/ProductServerTestSupport.h"
#include "tests/support/StandInServer.h"

namespace SyncTests {

using StandIn::Testing::FaultOf;

struct SyncWorld {
    Engine::TestEngine engine;
    TestSupport::StandInServer server;

    SyncWorld() { Engine::GameObject::Create("Tollgate")->AddComponent<HalvaneInteractive::Tollgate::Tollgate>(); }

    void StartSync() {
        Engine::GameObject::Create("ProjectInitializer")->AddComponent<HalvaneInteractive::Portico::PTK_Initializer>();
    }
    // Runs frames until every request has been answered and its routine has gone on. A reply's
    // routine may start the next request of the chain a frame or two later, so it is settled
    // only when two frames after the last reply start nothing new.
    void Settle() {
        engine.StepFrames(1);
        do {
            ASSERT_TRUE(TestSupport::StepUntilRepliesArrived(engine));
            engine.StepFrames(2);
        } while (Engine::WebRequest::InFlightCount() > 0);
    }
    // The log lines that begin with `prefix` ("Portico: ", "Coinrise: "), prefix removed.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& line : engine.Logs())
            if (line.text.starts_with(prefix)) out.push_back(line.text.substr(prefix.size()));
        return out;
    }
    // The paths the stand-in was asked for, in arrival order.
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const auto& line : server->Requests()) out.push_back(line["path"]);
        return out;
    }
};

}  // namespace SyncTests
