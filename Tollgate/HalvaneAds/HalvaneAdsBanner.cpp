/*
 * Fills a banner from the picture and texts its caller hands in, reports one impression for each
 * fill, and destroys the whole game object on close.
 */
#include "Tollgate/HalvaneAds/HalvaneAdsBanner.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Scene/GameObject.h"

namespace HalvaneInteractive::HalvaneAds {

// CreateAd connects only the download control, so a close control in the template depends on the
// method name registered here; renaming the string breaks that link.
void HalvaneAdsBanner::DescribeFields(Engine::FieldList<HalvaneAdsBanner>& f) {
    f.Field("Components", &HalvaneAdsBanner::Components)
        .Field("appURL", &HalvaneAdsBanner::appURL)
        .Field("appName", &HalvaneAdsBanner::appName)
        .Method("CloseInterstitial", &HalvaneAdsBanner::CloseInterstitial);
}

void HalvaneAdsBanner::CreateAd(const std::shared_ptr<Engine::Texture>& adIcon, const std::string& name,
                                const std::string& promo, const std::string& url) {
    Store(name, url);
    SetPicture(Components.Icon.Get(), adIcon);
    SetLabel(Components.Name.Get(), name);
    SetLabel(Components.PromoText.Get(), promo);
    ConnectDownload(Components.DownloadBtn.Get());
    ReportImpression();
}

void HalvaneAdsBanner::CloseInterstitial() { Engine::Destroy(&GetGameObject()); }

}  // namespace HalvaneInteractive::HalvaneAds
