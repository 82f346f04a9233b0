/*
 * Fills a native card and can also place it in the world. All three entry points end up in
 * CreateAd, so each call reports exactly one impression whichever one is used. Nothing here closes
 * the card or runs per frame.
 */
#include "Tollgate/HalvaneAds/HalvaneAdsNative.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Math/Quaternion.h"
#include "engine/Scene/Transform.h"

namespace HalvaneInteractive::HalvaneAds {

void HalvaneAdsNative::DescribeFields(Engine::FieldList<HalvaneAdsNative>& f) {
    f.Field("Components", &HalvaneAdsNative::Components)
        .Field("NativeObject", &HalvaneAdsNative::NativeObject)
        .Field("appURL", &HalvaneAdsNative::appURL)
        .Field("appName", &HalvaneAdsNative::appName);
}

void HalvaneAdsNative::CreateAd(const std::shared_ptr<Engine::Texture>& adImage,
                                const std::shared_ptr<Engine::Texture>& adIcon, const std::string& name,
                                const std::string& promo, const std::string& url) {
    Store(name, url);
    SetPicture(Components.Icon.Get(), adIcon);
    SetPicture(Components.AdImage.Get(), adImage);
    SetLabel(Components.Name.Get(), name);
    SetLabel(Components.PromoText.Get(), promo);
    ConnectDownload(Components.DownloadBtn.Get());
    ReportImpression();
}

// A plain forward, so a change to CreateAd reaches its callers too.
void HalvaneAdsNative::BuildAd(const std::shared_ptr<Engine::Texture>& adImage,
                               const std::shared_ptr<Engine::Texture>& adIcon, const std::string& name,
                               const std::string& promo, const std::string& url) {
    CreateAd(adImage, adIcon, name, promo, url);
}

void HalvaneAdsNative::CreateAdWithPosition(float PosX, float PosY, const std::shared_ptr<Engine::Texture>& adImage,
                                            const std::shared_ptr<Engine::Texture>& adIcon, const std::string& name,
                                            const std::string& promo, const std::string& url) {
    // The fill and its impression come first and do not depend on the placement: when NativeObject
    // is empty, the card is still filled and counted but stays where it was.
    CreateAd(adImage, adIcon, name, promo, url);
    if (auto* rect = NativeObject.Get())
        rect->GetTransform().SetPositionAndRotation({PosX, PosY, 0}, Engine::Quaternion::Identity());
}

}  // namespace HalvaneInteractive::HalvaneAds
