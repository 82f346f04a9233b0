#pragma once
// The cross-promotion world: the engine, the stand-in product server on loopback with the demo
// catalogue, the trace, and the demo project's identity in SharedUtils. Start() adds a
// HalvaneAds component to a "Tollgate" object and runs its sync to the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tollgate/HalvaneAds/HalvaneAds.h"
#include "engine/Content/Json.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "shared/ProductServer.h"
#include "shared/SharedUtils.h"
#include "tests/productserver/ProductServerTestSupport.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TraceFile.h"

namespace CrossPromoTesting {

namespace fs = std::filesystem;
using HalvaneInteractive::HalvaneAds::CrossPromoURL;
using HalvaneInteractive::HalvaneAds::HalvaneAds;
using HalvaneInteractive::Shared::SharedUtils;
using HalvaneInteractive::Shared::ServerPaths::CrossPromoAdUrls;
using HalvaneInteractive::Shared::ServerPaths::CrossPromoProjects;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The demo catalogue's creatives as the stand-in serves them.
inline fs::path DemoAds() { return fs::path(HS_PRODUCT_SERVER_DATA_DIR) / "ads"; }

// One entry of an ad-URL reply.
inline std::string Entry(int project, int adType, const std::string& fileLink, const std::string& name = "Game") {
    Engine::Json row = {{"Name", name},
                        {"Project", project},
                        {"AdType", adType},
                        {"FileLink", fileLink},
                        {"DownloadLink", "https://play.google.com/store/apps/details?id=com.quennick.game"}};
    return row.dump();
}

// {"Data":[rows...]}
inline std::string Wrapped(const std::vector<std::string>& rows) {
    std::string text = "{\"Data\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) text += (i ? "," : "") + rows[i];
    return text + "]}";
}

struct CrossPromoWorld {
    Engine::TestEngine engine;
    TestSupport::StandInServer server;
    TestSupport::TraceFile trace{engine};
    HalvaneAds* ads = nullptr;

    CrossPromoWorld() {
        Engine::Json project = Engine::Json::parse(ReadFile(fs::path(HS_PRODUCT_SERVER_DATA_DIR) / "projects/1001/project.json"));
        SharedUtils::ProjectID = 1001;
        SharedUtils::Signature = project["Signature"].get<std::string>();
        SharedUtils::Brand = HalvaneInteractive::Shared::Brands::Quennick;
        SharedUtils::Category = HalvaneInteractive::Shared::ProjectCategory::Action;
        SharedUtils::Platform = HalvaneInteractive::Shared::Platforms::Google;
        SharedUtils::EnableLogs = true;
    }

    fs::path Data() const { return engine.DataDir(); }

    // A fresh component on a new object, its sync run to the end.
    HalvaneAds& Start() {
        ads = Engine::GameObject::Create("Tollgate")->AddComponent<HalvaneAds>();
        ads->HalvaneAdsInit();
        Settle();
        return *ads;
    }
    // Runs frames until the sync has ended (the loopback replies need real time).
    void Settle() {
        engine.StepFrames(1);
        EXPECT_TRUE(TestSupport::StepUntilReal(engine, [&] { return !ads->IsSyncing(); }));
        engine.StepFrames(1);
    }

    // The stand-in answers `path` with `text` instead of its data.
    void Answer(const char* path, const std::string& text) {
        StandIn::Fault fault;
        fault.reply = text;
        server->SetFault(path, fault);
    }
    // Every creative request is answered with `bytes`.
    void AnswerCreatives(const std::string& bytes) {
        StandIn::Fault fault;
        fault.status = 200;
        fault.reply = bytes;
        server->SetFault("/halvaneads/ads/", fault);
    }
    void Fail(const std::string& path, const std::string& switches) {
        server->SetFault(path, StandIn::Testing::FaultOf(switches));
    }

    // The paths asked for, in arrival order; GETs only when `gets` is true.
    std::vector<std::string> Paths(bool gets = false) const {
        std::vector<std::string> out;
        for (const auto& line : server->Requests())
            if (!gets || line["method"] == "GET") out.push_back(line["path"]);
        return out;
    }
    // The monetizer's log lines without their "Coinrise: " prefix.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& line : engine.Logs())
            if (line.text.starts_with("Coinrise: ")) out.push_back(line.text.substr(10));
        return out;
    }
    int CountLine(const std::string& text) const {
        int n = 0;
        for (const std::string& line : Lines()) n += line == text;
        return n;
    }
    bool HasLine(const std::string& text) const {
        for (const std::string& line : Lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // The "crosspromo" trace events with this action.
    std::vector<Engine::Json> Traced(const std::string& action) const {
        std::vector<Engine::Json> out;
        for (const Engine::Json& e : trace.Events("crosspromo"))
            if (e.value("action", "") == action) out.push_back(e);
        return out;
    }
};

}  // namespace CrossPromoTesting
