#pragma once
// One screen placement as the product server sends it: names as text, the switch as a number.
#include <string>
#include <utility>

#include "engine/Content/FieldList.h"

namespace HalvaneInteractive::Portico {

struct AdPlacementsServer {
    std::string Placement;      // a PlacementNames name
    std::string PlacementType;  // a PlacementTypes name
    int Use = 0;                // 0 is off, any other value on

    // An empty record, for reading.
    AdPlacementsServer() = default;
    // Stores the three values.
    AdPlacementsServer(std::string placement, std::string placementType, int use)
        : Placement(std::move(placement)), PlacementType(std::move(placementType)), Use(use) {}

    static void DescribeFields(Engine::FieldList<AdPlacementsServer>& f);
};

}  // namespace HalvaneInteractive::Portico
