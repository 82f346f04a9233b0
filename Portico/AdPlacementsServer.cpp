/*
 * Ties each text key of the server's placement record to its member; renaming a key changes the
 * data format.
 */
#include "Portico/AdPlacementsServer.h"

#include "engine/Content/JsonCodec.h"

namespace HalvaneInteractive::Portico {

void AdPlacementsServer::DescribeFields(Engine::FieldList<AdPlacementsServer>& f) {
    f.Field("Placement", &AdPlacementsServer::Placement)
        .Field("PlacementType", &AdPlacementsServer::PlacementType)
        .Field("Use", &AdPlacementsServer::Use);
}

}  // namespace HalvaneInteractive::Portico
