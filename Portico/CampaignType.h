#pragma once
// Campaign kinds of the project record on the product server.
#include <cstdint>

#include "engine/Content/EnumTraits.h"

namespace HalvaneInteractive::Portico {

enum class CampaignType : std::int32_t {
    LocalCampaign = 0,
    BrandCampaign = 1,
    CategoryCampaign = 2,
    UniversalCampaign = 3,
};

}  // namespace HalvaneInteractive::Portico

HS_ENUM_NAMES(HalvaneInteractive::Portico::CampaignType, "LocalCampaign", "BrandCampaign", "CategoryCampaign",
              "UniversalCampaign");
