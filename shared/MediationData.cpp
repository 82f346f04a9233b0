/*
 * Binds the record's two strings to the field names they carry in JSON text.
 */
#include "shared/MediationData.h"

#include "engine/Content/JsonCodec.h"

namespace HalvaneInteractive::Shared {

void MediationData::DescribeFields(Engine::FieldList<MediationData>& f) {
    f.Field("MediationKey", &MediationData::MediationKey).Field("Platform", &MediationData::Platform);
}

}  // namespace HalvaneInteractive::Shared
