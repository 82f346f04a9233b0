#pragma once
// A "more games" link of one platform; authored data, not read at run time.
#include <string>

#include "engine/Content/FieldList.h"

namespace HalvaneInteractive::Portico {

struct MoreFunURL {
    std::string Platform;
    std::string Link;

    static void DescribeFields(Engine::FieldList<MoreFunURL>& f);
};

}  // namespace HalvaneInteractive::Portico
