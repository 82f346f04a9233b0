#pragma once
// A social-media link by network name; authored data, not read at run time.
#include <string>

#include "engine/Content/JsonCodec.h"

namespace HalvaneInteractive::Portico {

struct SocialMediaURL {
    std::string SMName;
    std::string Link;

    static void DescribeFields(Engine::FieldList<SocialMediaURL>& f) {
        f.Field("SMName", &SocialMediaURL::SMName).Field("Link", &SocialMediaURL::Link);
    }
};

}  // namespace HalvaneInteractive::Portico
