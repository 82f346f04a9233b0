/*
 * Lists the view structs' references under the names used for them as fields. Each string is
 * paired with its member by hand, so a renamed or added member needs its entry here changed too.
 */
#include "Tollgate/HalvaneAds/HalvaneAdsViewData.h"

#include "engine/Content/JsonCodec.h"

namespace HalvaneInteractive::HalvaneAds {

void IconData::DescribeFields(Engine::FieldList<IconData>& f) {
    f.Field("Name", &IconData::Name).Field("Icon", &IconData::Icon).Field("DownloadBtn", &IconData::DownloadBtn);
}

void InterstitialData::DescribeFields(Engine::FieldList<InterstitialData>& f) {
    f.Field("Name", &InterstitialData::Name)
        .Field("PromoText", &InterstitialData::PromoText)
        .Field("Icon", &InterstitialData::Icon)
        .Field("AdBG", &InterstitialData::AdBG)
        .Field("AdImage", &InterstitialData::AdImage)
        .Field("CloseBtn", &InterstitialData::CloseBtn)
        .Field("CloseFill", &InterstitialData::CloseFill)
        .Field("DownloadBtn", &InterstitialData::DownloadBtn);
}

}  // namespace HalvaneInteractive::HalvaneAds
