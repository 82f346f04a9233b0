#pragma once
// The house banner: a strip with the promoted game's icon, name, a promotional line and a
// download control. Created per show; removed by its format's hide or by CloseInterstitial()
// (offered to a close control of its template).
#include "Tollgate/HalvaneAds/HalvaneAdsView.h"
#include "Tollgate/HalvaneAds/HalvaneAdsViewData.h"

namespace HalvaneInteractive::HalvaneAds {

class HalvaneAdsBanner final : public HalvaneAdsView {
public:
    InterstitialData Components;
    static void DescribeFields(Engine::FieldList<HalvaneAdsBanner>& f);

    void CreateAd(const std::shared_ptr<Engine::Texture>& adIcon, const std::string& name, const std::string& promo,
                  const std::string& url);
    // Destroys the view's object.
    void CloseInterstitial();
    Shared::AdTypes AdType() const override { return Shared::AdTypes::BANNER; }
    bool WantsUpdate() const override { return false; }
};

}  // namespace HalvaneInteractive::HalvaneAds
