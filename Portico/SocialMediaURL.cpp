/*
 * Binds the link record's two strings to their JSON keys; the typed chain fixes their order.
 */
#include "Portico/SocialMediaURL.h"

#include "engine/Content/JsonCodec.h"

namespace HalvaneInteractive::Portico {

void SocialMediaURL::DescribeFields(Engine::FieldList<SocialMediaURL>& f) {
    f.Field("SMName", &SocialMediaURL::SMName).Field("Link", &SocialMediaURL::Link);
}

}  // namespace HalvaneInteractive::Portico
