/*
 * Ties the members of the cross-promotion records to the JSON keys they are read by. Each key is a
 * literal, so renaming a member leaves the format unchanged, while changing a key breaks the match
 * with the server's replies.
 */
#include "Tollgate/HalvaneAds/CrossPromoRecords.h"

#include "engine/Content/JsonCodec.h"

namespace HalvaneInteractive::HalvaneAds {

void CrossPromoId::DescribeFields(Engine::FieldList<CrossPromoId>& f) { f.Field("Project", &CrossPromoId::Project); }

void PromoText::DescribeFields(Engine::FieldList<PromoText>& f) {
    f.Field("Project", &PromoText::Project).Field("PromoMessage", &PromoText::PromoMessage);
}

// Here PromoMessage is a list of texts, whereas PromoText holds a single string under the same
// key.
void CrossPromoData::DescribeFields(Engine::FieldList<CrossPromoData>& f) {
    f.Field("Project", &CrossPromoData::Project).Field("PromoMessage", &CrossPromoData::PromoMessage);
}

void CrossPromoURL::DescribeFields(Engine::FieldList<CrossPromoURL>& f) {
    f.Field("Name", &CrossPromoURL::Name)
        .Field("Project", &CrossPromoURL::Project)
        .Field("AdType", &CrossPromoURL::AdType)
        .Field("FileLink", &CrossPromoURL::FileLink)
        .Field("DownloadLink", &CrossPromoURL::DownloadLink);
}

}  // namespace HalvaneInteractive::HalvaneAds
