#pragma once
// The ads world with the mediation layer started on the ad-network stand-in: keys set in the
// settings, then InitializeMediation() as the key fetch ends it (no server needed).
#include <string>
#include <vector>

#include "Tollgate/TGSettings.h"
#include "engine/Storage/PlayerPrefs.h"
#include "plugins/AdNetwork/AdNetwork.h"
#include "plugins/Attribution/Attribution.h"
#include "plugins/GameAnalytics/GameAnalytics.h"
#include "tests/ads/AdsTestSupport.h"

namespace MediationTesting {

using AdNetworkSDK::AdNetwork;
using AttributionSDK::Attribution;
using GameAnalyticsSDK::GameAnalytics;
using HalvaneInteractive::Shared::Platforms;
using HalvaneInteractive::Tollgate::TGSettings;
using namespace AdsTesting;

constexpr const char* GoogleKey = "G00GLEKEY";
constexpr const char* AppleKey = "APPLEKEY1";
constexpr const char* ApiKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

class MediationWorld : public AdsWorld {
public:
    MediationWorld() {
        TGSettings& s = TGSettings::Instance();
        s.MEDKEY_Google = GoogleKey;
        s.MEDKEY_Apple = AppleKey;
        s.Platform = Platforms::Google;
        s.AttributionApiKey = ApiKey;
        SetLayer(Layer::Uninitialized);
    }

    TollgateLayer& Layer() { return *TollgateLayer::Instance(); }

    // Runs the start-up's last step and lets the network's first loads answer.
    void Start() {
        Layer().InitializeMediation();
        Settle();
    }
    // Long enough for every load latency of the stand-in's default settings.
    void Settle() { engine.StepSeconds(AdNetwork::Settings().LoadLatencySeconds + 0.2); }

    // The monetizer's log lines, without their "Coinrise: " prefix, in order.
    std::vector<std::string> LayerLines() const { return LinesWith("Coinrise: "); }
    int CountLayerLine(const std::string& text) const { return CountLine("Coinrise: ", text); }
    // Whether any log line or trace line holds `text`.
    bool Reveals(const std::string& text) const {
        for (const auto& line : engine.Logs())
            if (line.text.find(text) != std::string::npos) return true;
        return trace.Text().find(text) != std::string::npos;
    }
};

}  // namespace MediationTesting
