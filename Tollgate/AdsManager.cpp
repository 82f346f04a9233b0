#include "Tollgate/AdsManager.h"

#include <optional>

#include "Tollgate/Tollgate.h"
#include "engine/Content/EnumTraits.h"
#include "engine/Content/Json.h"
#include "engine/Diagnostics/Trace.h"
#include "shared/SharedUtils.h"

namespace HalvaneInteractive::Tollgate {

namespace {

using Shared::AdPlacements;
using Shared::PlacementNames;
using Shared::PlacementTypes;
using Shared::SharedUtils;

// Past this value the alternation starts again from 1, so the house ad keeps falling at 5.
constexpr int ConditionalCounterWrap = 6;
constexpr int HouseAdEvery = 5;

// Stands in while no kit has installed its source: everything off, nothing saved.
class NoKitSource final : public IAdsKitSource {
public:
    bool IsAdvertisementsEnabled() const override { return false; }
    bool IsCrossPromoEnabled() const override { return false; }
    std::optional<AdPlacements> GetPlacementByName(PlacementNames) const override { return std::nullopt; }
    std::optional<int> ConditionalCounter() const override { return std::nullopt; }
    void SaveConditionalCounter(int) override {}
};

NoKitSource noKitSource;
IAdsKitSource* kitSource = &noKitSource;

IAdsKitSource& Kit() { return *kitSource; }

// A value outside the enumeration (an authoring or server slip) still reads as its digits rather
// than an empty name in the log.
template <class E>
std::string NameOf(E value) {
    std::string_view name = Engine::EnumName(value);
    if (!name.empty()) return std::string(name);
    return std::to_string(static_cast<int>(value));
}

void TraceCall(const char* call, const Engine::Json& arguments = Engine::Json::object()) {
    if (!Engine::Trace::IsOpen()) return;
    Engine::Json fields = Engine::Json::object();
    fields["call"] = call;
    for (auto& [key, value] : arguments.items()) fields[key] = value;
    Engine::Trace::Write("ad", fields);
}

Engine::Json PlacementArguments(const AdPlacements& placementData) {
    return {{"placement", NameOf(placementData.PlacementName)},
            {"type", NameOf(placementData.PlacementType)},
            {"use", placementData.Use}};
}

void TracePlacementCall(const char* call, PlacementNames placementName) {
    TraceCall(call, {{"placement", NameOf(placementName)}});
}

bool PassesGate() { return AdsManager::IsTGAvailable() && AdsManager::IsTGInitialized(); }

void DispatchPlacement(const AdPlacements& placementData) {
    if (!Kit().IsAdvertisementsEnabled()) {
        SharedUtils::ShowWarning_PTK("Ads are turned off for this Project !");
        return;
    }
    if (!placementData.Use) {
        SharedUtils::ShowMessage_PTK("Ads are turned off for this Placement !");
        return;
    }
    switch (placementData.PlacementType) {
        case PlacementTypes::Network: AdsManager::ShowAdvertisement(placementData.PlacementName); break;
        case PlacementTypes::CrossPromo: AdsManager::ShowHouseAdvertisement(placementData.PlacementName); break;
        case PlacementTypes::Both: AdsManager::ShowHouseAdvertisementConditional(placementData.PlacementName); break;
        default: break;
    }
}

}  // namespace

void AdsManager::SetKitSource(IAdsKitSource* source) { kitSource = source ? source : &noKitSource; }

bool AdsManager::IsTGAvailable() {
    if (Tollgate::Instance()) return true;
    SharedUtils::ShowWarning_PTK("Tollgate Instance Not Available !");
    return false;
}

bool AdsManager::IsTGInitialized() {
    Tollgate* tollgate = Tollgate::Instance();
    // The gate never gets here without an instance, but a direct caller could.
    if (!tollgate) {
        SharedUtils::ShowWarning_PTK("Tollgate Instance Not Available !");
        return false;
    }
    if (tollgate->IsInitialized) return true;
    SharedUtils::ShowWarning_PTK("Tollgate Instance Not Initialized !");
    tollgate->Initialize();
    return false;
}

void AdsManager::ShowAds(const AdPlacements& placementData) {
    TraceCall("ShowAds", PlacementArguments(placementData));
    DispatchPlacement(placementData);
}

void AdsManager::ShowAds(PlacementNames placementName) {
    std::optional<AdPlacements> placement = Kit().GetPlacementByName(placementName);
    if (!placement) {
        TracePlacementCall("ShowAds", placementName);
        SharedUtils::ShowWarning_PTK("Placement not defined for " + NameOf(placementName) + " in PTKSettings !");
        return;
    }
    TraceCall("ShowAds", PlacementArguments(*placement));
    DispatchPlacement(*placement);
}

void AdsManager::ShowAdvertisement(PlacementNames placementName) {
    TracePlacementCall("ShowAdvertisement", placementName);
    if (!PassesGate()) return;
    SharedUtils::ShowMessage_PTK("Show Advertisement Called ----------> Placement Name : " + NameOf(placementName));
    // An interstitial that is not loaded yet becomes a load request inside the mediation layer;
    // the caller is not told either way.
    Tollgate::Instance()->ShowInterstitial();
}

void AdsManager::ShowHouseAdvertisement(PlacementNames placementName) {
    TracePlacementCall("ShowHouseAdvertisement", placementName);
    if (!Kit().IsCrossPromoEnabled()) return;
    if (!PassesGate()) return;
    // False while the catalogue is still downloading: a network ad stands in so the placement
    // still earns.
    if (!Tollgate::Instance()->ShowCrosspromoInterstitial()) {
        ShowAdvertisement(placementName);
        return;
    }
    HideBanner();
    SharedUtils::ShowMessage_PTK("Show CrossPromo Called ----------> Placement Name : " + NameOf(placementName));
}

void AdsManager::ShowHouseAdvertisementConditional(PlacementNames placementName) {
    TracePlacementCall("ShowHouseAdvertisementConditional", placementName);
    if (!Kit().IsCrossPromoEnabled()) {
        ShowAdvertisement(placementName);
        return;
    }
    if (!PassesGate()) return;
    // The game manager loads the save at start-up, so this only guards a request made before
    // that; the ad is still shown, the alternation just does not advance.
    const std::optional<int> counter = Kit().ConditionalCounter();
    if (!counter) {
        SharedUtils::ShowWarning_PTK("Save data not loaded, alternation skipped for " + NameOf(placementName) + " !");
        ShowAdvertisement(placementName);
        return;
    }
    if (*counter % HouseAdEvery == 0)
        ShowHouseAdvertisement(placementName);
    else
        ShowAdvertisement(placementName);
    // Compared before adding so a tampered maximum value wraps instead of overflowing. The source
    // writes into the save record of the moment: showing an ad may have replaced it meanwhile.
    Kit().SaveConditionalCounter(*counter >= ConditionalCounterWrap ? 1 : *counter + 1);
}

void AdsManager::ShowBanner(PlacementNames placementName) {
    TracePlacementCall("ShowBanner", placementName);
    if (!PassesGate()) return;
    SharedUtils::ShowMessage_PTK("Show Banner Called ----------> Placement Name : " + NameOf(placementName));
    Tollgate::Instance()->ShowBanner();
}

void AdsManager::HideBanner() {
    TraceCall("HideBanner");
    if (!PassesGate()) return;
    SharedUtils::ShowMessage_PTK("Hide Banner Called ---------->");
    Tollgate::Instance()->HideBanner();
}

bool AdsManager::IsRewardVideoAvailable() {
    TraceCall("IsRewardVideoAvailable");
    // No gate by design (asking must not restart the start-up), but a missing layer simply means
    // no video rather than a crash.
    Tollgate* tollgate = Tollgate::Instance();
    return tollgate && tollgate->IsRewardedVideoAvailable();
}

void AdsManager::ShowRewardedVideo() {
    TraceCall("ShowRewardedVideo");
    if (!PassesGate()) return;
    SharedUtils::ShowMessage_PTK("Rewarded Video Called ----------> Generic");
    Tollgate::Instance()->ShowRewardedVideo();
}

// Icon and video test the gate before the cross-promotion switch, native ads after it: the main
// menu's icon and video requests thereby restart an uninitialised layer even with cross-promotion
// off, while the loading screen's native-ad requests stay silent then.
void AdsManager::ShowCrosspromoIcon() {
    TraceCall("ShowCrosspromoIcon");
    if (!PassesGate() || !Kit().IsCrossPromoEnabled()) return;
    SharedUtils::ShowMessage_PTK("Show Crosspromo Icon Called ---------->");
    Tollgate::Instance()->ShowCrosspromoIcon();
}

void AdsManager::HideCrosspromoIcon() {
    TraceCall("HideCrosspromoIcon");
    if (!PassesGate() || !Kit().IsCrossPromoEnabled()) return;
    SharedUtils::ShowMessage_PTK("Hide Crosspromo Icon Called ---------->");
    Tollgate::Instance()->DestroyCrossPromo(Shared::AdTypes::ICON);
}

void AdsManager::ShowCrosspromoVideo() {
    TraceCall("ShowCrosspromoVideo");
    if (!PassesGate() || !Kit().IsCrossPromoEnabled()) return;
    SharedUtils::ShowMessage_PTK("Show Crosspromo Video Called ---------->");
    Tollgate::Instance()->ShowCrosspromoVideo();
}

void AdsManager::HideCrosspromoVideo() {
    TraceCall("HideCrosspromoVideo");
    if (!PassesGate() || !Kit().IsCrossPromoEnabled()) return;
    SharedUtils::ShowMessage_PTK("Hide Crosspromo Video Called ---------->");
    Tollgate::Instance()->DestroyCrossPromo(Shared::AdTypes::VIDEO);
}

void AdsManager::ShowCrosspromoNativeAd() {
    TraceCall("ShowCrosspromoNativeAd");
    if (!Kit().IsCrossPromoEnabled() || !PassesGate()) return;
    SharedUtils::ShowMessage_PTK("Show Crosspromo NativeAd Called ---------->");
    Tollgate::Instance()->ShowCrosspromoNativeAd();
}

void AdsManager::HideCrosspromoNativeAd() {
    TraceCall("HideCrosspromoNativeAd");
    if (!Kit().IsCrossPromoEnabled() || !PassesGate()) return;
    SharedUtils::ShowMessage_PTK("Hide Crosspromo NativeAd Called ---------->");
    Tollgate::Instance()->DestroyCrossPromo(Shared::AdTypes::NATIVE);
}

void AdsManager::SceneLoadEvent(const std::string& CurrentScene) {
    TraceCall("SceneLoadEvent", {{"scene", CurrentScene}});
    if (!PassesGate()) return;
    Tollgate::Instance()->SceneLoadEvent(CurrentScene);
}

void AdsManager::SceneLoadEvent(const std::string& CurrentScene, int LevelIndex) {
    TraceCall("SceneLoadEvent", {{"scene", CurrentScene}, {"level", LevelIndex}});
    if (!PassesGate()) return;
    Tollgate::Instance()->SceneLoadEvent(CurrentScene, LevelIndex);
}

void AdsManager::LevelStartEvent(int levelIndex) {
    TraceCall("LevelStartEvent", {{"level", levelIndex}});
    if (!PassesGate()) return;
    Tollgate::Instance()->LevelStartEvent(levelIndex);
}

void AdsManager::LevelCompletedEvent(int levelIndex) {
    TraceCall("LevelCompletedEvent", {{"level", levelIndex}});
    if (!PassesGate()) return;
    Tollgate::Instance()->LevelWinEvent(levelIndex);
}

void AdsManager::LevelFailedEvent(int levelIndex) {
    TraceCall("LevelFailedEvent", {{"level", levelIndex}});
    if (!PassesGate()) return;
    Tollgate::Instance()->LevelFailedEvent(levelIndex);
}

}  // namespace HalvaneInteractive::Tollgate
