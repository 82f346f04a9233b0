#pragma once
// A headless engine set up for ad requests: kit logs on, ads and cross-promotion switched on,
// fresh progress in SaveData::Instance, and the event trace recording into the test's data
// folder. The mediation layer is absent until AddTollgate() creates it.
#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Storage/Storage.h"
#include "Portico/PTKSettings.h"
#include "Portico/PTK_SaveSystem.h"
#include "Portico/SaveData.h"
#include "Tollgate/AdsManager.h"
#include "Tollgate/Tollgate.h"
#include "engine/Content/Json.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "shared/SharedUtils.h"
#include "tests/support/TraceFile.h"

namespace AdsTesting {

using HalvaneInteractive::Portico::PTK_SaveSystem;
using HalvaneInteractive::Portico::PTKSettings;
using HalvaneInteractive::Portico::SaveData;
using HalvaneInteractive::Shared::AdPlacements;
using HalvaneInteractive::Shared::PlacementNames;
using HalvaneInteractive::Shared::PlacementTypes;
using HalvaneInteractive::Shared::SharedUtils;
using HalvaneInteractive::Tollgate::AdsManager;
using TollgateLayer = HalvaneInteractive::Tollgate::Tollgate;

// What the gate finds: no mediation object, one that has not started, or one that has.
enum class Layer { Missing, Uninitialized, Ready };

inline const char* LayerName(Layer layer) {
    switch (layer) {
        case Layer::Missing: return "no mediation layer";
        case Layer::Uninitialized: return "uninitialised mediation layer";
        case Layer::Ready: return "initialised mediation layer";
    }
    return "?";
}

constexpr const char* NotAvailable = "Tollgate Instance Not Available !";
constexpr const char* NotInitialized = "Tollgate Instance Not Initialized !";

class AdsWorld {
public:
    Engine::TestEngine engine;
    TestSupport::TraceFile trace{engine};  // declared after the engine: it needs its data folder

    AdsWorld() {
        SharedUtils::EnableLogs = true;
        PTKSettings::Instance().EnableAdvertisements = true;
        PTKSettings::Instance().EnableCrossPromo = true;
        PTKSettings::OverridePlacements({});
        SaveData::Instance = std::make_unique<SaveData>();
    }
    AdsWorld(const AdsWorld&) = delete;
    AdsWorld& operator=(const AdsWorld&) = delete;

    // Puts the mediation layer into `layer`: creates the "Tollgate" object when needed and sets
    // whether its start-up has completed (what the mediation start-up does once the SDK runs).
    void SetLayer(Layer layer) {
        TollgateLayer* tollgate = TollgateLayer::Instance();
        if (layer == Layer::Missing) {
            if (tollgate) Engine::Destroy(&tollgate->GetGameObject());
            return;
        }
        if (!tollgate) tollgate = Engine::GameObject::Create("Tollgate")->AddComponent<TollgateLayer>();
        tollgate->IsInitialized = layer == Layer::Ready;
    }

    // The log lines that start with `prefix`, without it, in order.
    std::vector<std::string> LinesWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& line : engine.Logs())
            if (line.text.rfind(prefix, 0) == 0) out.push_back(line.text.substr(prefix.size()));
        return out;
    }
    int CountLine(const std::string& prefix, const std::string& text) const {
        const auto lines = LinesWith(prefix);
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
    // The kit's log lines, without their "Portico: " prefix, in order.
    std::vector<std::string> KitLines() const { return LinesWith("Portico: "); }
    int CountKitLine(const std::string& text) const { return CountLine("Portico: ", text); }

    // Every traced "ad" event so far, in order.
    std::vector<Engine::Json> AdEvents() const {
        return trace.Events("ad");
    }
    // The "call" of every traced ad event so far.
    // The ads manager's calls, in order (without the network stand-in's "Network." calls).
    std::vector<std::string> AdCalls() const { return Calls(false); }
    // The network stand-in's calls and callbacks, in order, without their "Network." prefix.
    std::vector<std::string> NetworkCalls() const { return Calls(true); }

    std::vector<std::string> Calls(bool network) const {
        static const std::string prefix = "Network.";
        std::vector<std::string> out;
        for (const Engine::Json& j : AdEvents()) {
            std::string call = j.value("call", "");
            if (call.starts_with(prefix) == network) out.push_back(network ? call.substr(prefix.size()) : call);
        }
        return out;
    }

    // The alternation counter as written in the save file; nothing when no file was written.
    std::optional<int> SavedConditionalCounter() const {
        Engine::Storage::Flush();  // what is on disk once the background writer is done
        std::ifstream in(PTK_SaveSystem::GetSavePath());
        if (!in) return std::nullopt;
        Engine::Json j = Engine::Json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.contains("HalvaneAdsConditionalCounter")) return std::nullopt;
        return j["HalvaneAdsConditionalCounter"].get<int>();
    }

    void ClearRecords() {
        engine.ClearLogs();
        trace.Restart();
    }
};

}  // namespace AdsTesting
