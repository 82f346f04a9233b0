#pragma once
// One screen placement's ad switches, as authored in the kit settings: shared vocabulary, since
// the kit reads them from its settings and hands them to the ads layer below it.
#include "engine/Content/FieldList.h"
#include "shared/SharedEnums.h"

namespace HalvaneInteractive::Shared {

struct AdPlacements {
    bool Use = false;  // show ads at this placement at all
    PlacementNames PlacementName = PlacementNames::MainMenu;
    PlacementTypes PlacementType = PlacementTypes::Network;

    // A switched-off MainMenu network placement, for reading.
    AdPlacements() = default;
    // Stores the three values.
    AdPlacements(bool use, PlacementNames placementName, PlacementTypes placementType)
        : Use(use), PlacementName(placementName), PlacementType(placementType) {}

    static void DescribeFields(Engine::FieldList<AdPlacements>& f);
};

}  // namespace HalvaneInteractive::Shared
