#include "Tollgate/HalvaneAds/HalvaneAdsIcon.h"

#include "Tollgate/HalvaneAds/HalvaneAds.h"
#include "Tollgate/Tollgate.h"
#include "engine/Content/JsonCodec.h"

namespace HalvaneInteractive::HalvaneAds {

void HalvaneAdsIcon::DescribeFields(Engine::FieldList<HalvaneAdsIcon>& f) {
    f.Field("Components", &HalvaneAdsIcon::Components)
        .Field("appURL", &HalvaneAdsIcon::appURL)
        .Field("appName", &HalvaneAdsIcon::appName)
        .Field("IconTime", &HalvaneAdsIcon::IconTime);
}

void HalvaneAdsIcon::CreateAd(const std::shared_ptr<Engine::Texture>& adIcon, const std::string& name,
                              const std::string& url) {
    Store(name, url);
    SetPicture(Components.Icon.Get(), adIcon);
    SetLabel(Components.Name.Get(), name);
    ConnectDownload(Components.DownloadBtn.Get());
    // One wait per view: a show from outside while a wait runs starts the wait over instead of
    // adding a second rotation that would double the pace and the impressions.
    StopRoutine(timer);
    timer = StartRoutine(IconTimer());
    ReportImpression();
}

Engine::Routine HalvaneAdsIcon::IconTimer() {
    co_await Engine::WaitForSeconds(IconTime);
    // The refill starts the next wait; this routine ends as it does.
    timer = {};
    if (auto* tollgate = Tollgate::Tollgate::Instance())
        if (HalvaneAds* ads = tollgate->_HalvaneAds.Get()) ads->ShowIcon();
}

}  // namespace HalvaneInteractive::HalvaneAds
