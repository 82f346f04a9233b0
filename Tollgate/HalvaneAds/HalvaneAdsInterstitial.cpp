/*
 * Fills a full-screen ad and holds its close control locked until a countdown ends. CreateAd puts
 * the view in its locked state, then Update advances Timer frame by frame and unlocks the control
 * once. Both share Timer and unlocked, which have to be reset together.
 */
#include "Tollgate/HalvaneAds/HalvaneAdsInterstitial.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Scene/GameObject.h"
#include "engine/Time/Time.h"

namespace HalvaneInteractive::HalvaneAds {

void HalvaneAdsInterstitial::DescribeFields(Engine::FieldList<HalvaneAdsInterstitial>& f) {
    f.Field("Components", &HalvaneAdsInterstitial::Components)
        .Field("Timer", &HalvaneAdsInterstitial::Timer)
        .Field("appURL", &HalvaneAdsInterstitial::appURL)
        .Field("appName", &HalvaneAdsInterstitial::appName)
        .Method("CloseInterstitial", &HalvaneAdsInterstitial::CloseInterstitial);
}

void HalvaneAdsInterstitial::CreateAd(const std::shared_ptr<Engine::Texture>& adImage,
                                      const std::shared_ptr<Engine::Texture>& adIcon, const std::string& name,
                                      const std::string& promo, const std::string& url) {
    Store(name, url);
    SetPicture(Components.Icon.Get(), adIcon);
    SetPicture(Components.AdBG.Get(), adImage);
    SetPicture(Components.AdImage.Get(), adImage);
    SetLabel(Components.Name.Get(), name);
    SetLabel(Components.PromoText.Get(), promo);
    // Locking comes with every fill, so a view filled a second time counts down from zero again.
    if (auto* close = Components.CloseBtn.Get()) close->SetInteractable(false);
    if (auto* fill = Components.CloseFill.Get()) fill->SetFillAmount(0);
    Timer = 0;
    unlocked = false;
    ConnectDownload(Components.DownloadBtn.Get());
    if (auto* close = Components.CloseBtn.Get()) {
        // Removing first keeps a repeated fill from subscribing the handler twice.
        close->onClick.Remove(this, &HalvaneAdsInterstitial::CloseInterstitial);
        close->onClick.Add(this, &HalvaneAdsInterstitial::CloseInterstitial);
    }
    ReportImpression();
}

void HalvaneAdsInterstitial::Update() {
    auto* fill = Components.CloseFill.Get();
    if (Timer < CloseSeconds) {
        Timer += Engine::Time::DeltaTime();
        if (fill) fill->SetFillAmount(Timer / CloseSeconds);
    } else if (!unlocked) {
        Timer = CloseSeconds;
        if (fill) fill->SetFillAmount(1);
        if (auto* close = Components.CloseBtn.Get()) close->SetInteractable(true);
        unlocked = true;
    }
}

void HalvaneAdsInterstitial::CloseInterstitial() { Engine::Destroy(&GetGameObject()); }

}  // namespace HalvaneInteractive::HalvaneAds
