/*
 * Binds the four brand strings to their asset keys, loads the record from a resource path, and
 * picks the page that belongs to a given brand.
 */
#include "Tollgate/Privacy/PrivacyPages.h"

#include "engine/Content/RecordAsset.h"

namespace HalvaneInteractive::Tollgate {

void PrivacyPages::DescribeFields(Engine::FieldList<PrivacyPages>& f) {
    f.Field("Quennick", &PrivacyPages::Quennick)
        .Field("Vardell", &PrivacyPages::Vardell)
        .Field("Osprain", &PrivacyPages::Osprain)
        .Field("Thimblewick", &PrivacyPages::Thimblewick);
}

std::shared_ptr<PrivacyPages> PrivacyPages::LoadAsset(const std::string& resourcePath) {
    return Engine::LoadRecordAsset<PrivacyPages>(resourcePath);
}

const std::string& PrivacyPages::Page(Shared::Brands brand) const {
    // Page returns a reference, so the fallback for a value outside the four cases needs static
    // storage to outlive the call.
    static const std::string none;
    switch (brand) {
        case Shared::Brands::Quennick: return Quennick;
        case Shared::Brands::Vardell: return Vardell;
        case Shared::Brands::Osprain: return Osprain;
        case Shared::Brands::Thimblewick: return Thimblewick;
    }
    return none;
}

}  // namespace HalvaneInteractive::Tollgate
