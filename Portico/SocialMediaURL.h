#pragma once
// A social-media link by network name; authored data, not read at run time.
#include <string>

#include "engine/Content/FieldList.h"

namespace HalvaneInteractive::Portico {

struct SocialMediaURL {
    std::string SMName;
    std::string Link;

    static void DescribeFields(Engine::FieldList<SocialMediaURL>& f);
};

}  // namespace HalvaneInteractive::Portico
