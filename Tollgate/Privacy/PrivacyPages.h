#pragma once
// The privacy-policy page of each publishing brand, the page the consent dialog's privacy button
// opens. Configuration: the settings asset "HalvaneInteractive/Tollgate/Privacy/PrivacyPages",
// one http(s) address per brand name.
#include <memory>
#include <string>

#include "engine/Content/FieldList.h"
#include "engine/Resources/Asset.h"
#include "shared/SharedEnums.h"

namespace HalvaneInteractive::Tollgate {

struct PrivacyPages : Engine::Asset {
    static constexpr const char* ResourcePath = "HalvaneInteractive/Tollgate/Privacy/PrivacyPages";

    std::string Quennick, Vardell, Osprain, Thimblewick;

    // Reads the asset strictly; null when it is missing or no JSON object.
    static std::shared_ptr<PrivacyPages> LoadAsset(const std::string& resourcePath);
    // The page of `brand` in this record; "" for a value that is no brand.
    const std::string& Page(Shared::Brands brand) const;

    static void DescribeFields(Engine::FieldList<PrivacyPages>& f);
};

}  // namespace HalvaneInteractive::Tollgate
