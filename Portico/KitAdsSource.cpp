// What the ads manager reads from the kit: the switches and placements of PTKSettings and the
// alternation counter of the save data. The ads layer lies below the kit, which calls it, so it
// reads these through the interface it declares, and the kit installs this answer for every run
// of the engine.
#include "Portico/PTKSettings.h"
#include "Portico/PTK_SaveSystem.h"
#include "Portico/PorticoStartup.h"
#include "Portico/SaveData.h"
#include "Tollgate/AdsKitSource.h"
#include "Tollgate/AdsManager.h"
#include "engine/Core/Runtime.h"

namespace HalvaneInteractive::Portico {

namespace {

using Tollgate::AdsManager;

class KitAdsSource final : public Tollgate::IAdsKitSource {
public:
    bool IsAdvertisementsEnabled() const override { return PTKSettings::IsAdvertisementsEnabled(); }
    bool IsCrossPromoEnabled() const override { return PTKSettings::IsCrossPromoEnabled(); }
    std::optional<Shared::AdPlacements> GetPlacementByName(Shared::PlacementNames name) const override {
        return PTKSettings::GetPlacementByName(name);
    }
    std::optional<int> ConditionalCounter() const override {
        if (!SaveData::Instance) return std::nullopt;
        return SaveData::Instance->HalvaneAdsConditionalCounter;
    }
    void SaveConditionalCounter(int value) override {
        if (!SaveData::Instance) return;
        SaveData::Instance->HalvaneAdsConditionalCounter = value;
        PTK_SaveSystem::SaveProgress();
    }
};

KitAdsSource source;

void Install(const Engine::RuntimeOptions&) { AdsManager::SetKitSource(&source); }

void Uninstall() { AdsManager::SetKitSource(nullptr); }

}  // namespace

const Engine::Subsystem KitAdsSourceSubsystem{"KitAdsSource", &Install, &Uninstall};

}  // namespace HalvaneInteractive::Portico
