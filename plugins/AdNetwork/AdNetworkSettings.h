#pragma once
// How the ad-network stand-in behaves: how often a load fills, how long a load takes, what a
// failed load says and how long a shown ad lasts. An asset of the plug-in (ResourcePath), which
// the command line can override for a run (--ad-fill, --ad-latency).
#include <memory>
#include <string>

#include "engine/Content/FieldList.h"
#include "engine/Resources/Asset.h"

namespace AdNetworkSDK {

struct AdNetworkSettings : Engine::Asset {
    static constexpr const char* ResourcePath = "Plugins/AdNetworkSettings";

    float FillRate = 1.0f;             // chance that a load fills, 0..1
    float LoadLatencySeconds = 0.5f;   // from a load request to its callback
    std::string NoFillError = "Load failed: no fill (code 509)";
    float InterstitialSeconds = 5.0f;  // a shown interstitial's authored length
    float RewardedSeconds = 15.0f;     // a rewarded video's countdown to its reward

    static void DescribeFields(Engine::FieldList<AdNetworkSettings>& f);
    // Reads "<resources>/<resourcePath>.json" strictly; null when missing or not an object.
    static std::shared_ptr<AdNetworkSettings> LoadAsset(const std::string& resourcePath);
};

}  // namespace AdNetworkSDK
