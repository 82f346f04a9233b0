#pragma once
// A mediation app key for one platform, as the product server sends it.
#include <string>
#include <utility>

#include "engine/Content/FieldList.h"

namespace HalvaneInteractive::Shared {

struct MediationData {
    std::string MediationKey;
    std::string Platform;  // a Platforms name

    // An empty record, for reading.
    MediationData() = default;
    // Stores both values.
    MediationData(std::string mediationKey, std::string platform)
        : MediationKey(std::move(mediationKey)), Platform(std::move(platform)) {}

    static void DescribeFields(Engine::FieldList<MediationData>& f);
};

}  // namespace HalvaneInteractive::Shared
