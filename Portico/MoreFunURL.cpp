/*
 * Maps the two text keys of a link record to the members they fill.
 */
#include "Portico/MoreFunURL.h"

#include "engine/Content/JsonCodec.h"

namespace HalvaneInteractive::Portico {

void MoreFunURL::DescribeFields(Engine::FieldList<MoreFunURL>& f) {
    f.Field("Platform", &MoreFunURL::Platform).Field("Link", &MoreFunURL::Link);
}

}  // namespace HalvaneInteractive::Portico
