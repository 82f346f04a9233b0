/*
 * Binds the three members of an ad placement to their field names, so the record can travel as
 * JSON.
 */
#include "shared/AdPlacements.h"

#include "engine/Content/JsonCodec.h"

namespace HalvaneInteractive::Shared {

void AdPlacements::DescribeFields(Engine::FieldList<AdPlacements>& f) {
    f.Field("Use", &AdPlacements::Use)
        .Field("PlacementName", &AdPlacements::PlacementName)
        .Field("PlacementType", &AdPlacements::PlacementType);
}

}  // namespace HalvaneInteractive::Shared
