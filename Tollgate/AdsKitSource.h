#pragma once
// What the ads manager reads from the game kit: the project's ad switches, the placements of its
// settings and the saved alternation counter of Both placements.
//
// The kit calls the ads manager from its screens, so the ads layer sits below the kit and cannot
// include it; instead the kit implements this interface and installs it at engine start-up
// (AdsManager::SetKitSource). Without one installed the ads manager reads everything as off:
// ads and cross-promotion disabled, no placements, no saved counter.
//
// Main thread only.
#include <optional>

#include "shared/AdPlacements.h"
#include "shared/SharedEnums.h"

namespace HalvaneInteractive::Tollgate {

class IAdsKitSource {
public:
    virtual ~IAdsKitSource() = default;
    // The project-wide ads switch.
    virtual bool IsAdvertisementsEnabled() const = 0;
    // The project-wide cross-promotion switch.
    virtual bool IsCrossPromoEnabled() const = 0;
    // The first placement of that name, or nothing.
    virtual std::optional<Shared::AdPlacements> GetPlacementByName(Shared::PlacementNames name) const = 0;
    // The saved alternation counter, or nothing while no save data is loaded.
    virtual std::optional<int> ConditionalCounter() const = 0;
    // Stores the alternation counter and saves the progress; nothing while no save data is loaded.
    virtual void SaveConditionalCounter(int value) = 0;
};

}  // namespace HalvaneInteractive::Tollgate
