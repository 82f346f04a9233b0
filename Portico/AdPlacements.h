#pragma once
// One screen placement's ad switches, as authored in the kit settings.
#include "engine/Content/FieldList.h"
#include "shared/SharedEnums.h"

namespace HalvaneInteractive::Portico {

struct AdPlacements {
    bool Use = false;  // show ads at this placement at all
    Shared::PlacementNames PlacementName = Shared::PlacementNames::MainMenu;
    Shared::PlacementTypes PlacementType = Shared::PlacementTypes::Network;

    // A switched-off MainMenu network placement, for reading.
    AdPlacements() = default;
    // Stores the three values.
    AdPlacements(bool use, Shared::PlacementNames placementName, Shared::PlacementTypes placementType)
        : Use(use), PlacementName(placementName), PlacementType(placementType) {}

    static void DescribeFields(Engine::FieldList<AdPlacements>& f);
};

}  // namespace HalvaneInteractive::Portico
