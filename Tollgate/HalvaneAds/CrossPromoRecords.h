#pragma once
// The cross-promotion records as the product server sends them (read by field name from the
// JSON lines of its replies, the arrays wrapped as {"Data": [...]}).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Content/FieldList.h"

namespace HalvaneInteractive::HalvaneAds {

// A promoted project's id (the projects reply's first line).
struct CrossPromoId {
    std::int32_t Project = 0;

    static void DescribeFields(Engine::FieldList<CrossPromoId>& f);
};

// One promotional text of a project (the projects reply's second line).
struct PromoText {
    std::int32_t Project = 0;
    std::string PromoMessage;

    static void DescribeFields(Engine::FieldList<PromoText>& f);
};

// A promoted project with all its promotional texts.
struct CrossPromoData {
    std::int32_t Project = 0;
    std::vector<std::string> PromoMessage;

    CrossPromoData() = default;
    // A project without texts yet.
    explicit CrossPromoData(std::int32_t project) : Project(project) {}

    static void DescribeFields(Engine::FieldList<CrossPromoData>& f);
};

// One creative of a promoted game: its kind (AdType: 1 icon image, 2 interstitial image,
// 4 video), where it lies (FileLink, relative both to the server's download address and to the
// persistent data folder: "2001/icon.png") and the store link a click opens.
struct CrossPromoURL {
    std::string Name;  // the promoted game's display name
    std::int32_t Project = 0;
    std::int32_t AdType = 0;
    std::string FileLink;
    std::string DownloadLink;

    static void DescribeFields(Engine::FieldList<CrossPromoURL>& f);
};

}  // namespace HalvaneInteractive::HalvaneAds
