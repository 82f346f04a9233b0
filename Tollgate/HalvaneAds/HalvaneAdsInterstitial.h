#pragma once
// The house interstitial: a full-screen ad of a promoted game (its picture as background and
// centre image, icon, name, promotional text, download control) whose close control unlocks
// after a countdown of CloseSeconds of game time; CloseFill shows the elapsed share. The
// countdown follows the time scale, so under the pause time scale it runs that much slower.
// Closing destroys the view.
#include "Tollgate/HalvaneAds/HalvaneAdsView.h"
#include "Tollgate/HalvaneAds/HalvaneAdsViewData.h"

namespace HalvaneInteractive::HalvaneAds {

class HalvaneAdsInterstitial final : public HalvaneAdsView {
public:
    static constexpr float CloseSeconds = 3.0f;

    InterstitialData Components;
    // Seconds of the countdown so far, CloseSeconds once the close control is unlocked.
    float Timer = 0;
    static void DescribeFields(Engine::FieldList<HalvaneAdsInterstitial>& f);

    void CreateAd(const std::shared_ptr<Engine::Texture>& adImage, const std::shared_ptr<Engine::Texture>& adIcon,
                  const std::string& name, const std::string& promo, const std::string& url);
    // Destroys the view's object.
    void CloseInterstitial();
    Shared::AdTypes AdType() const override { return Shared::AdTypes::INTERSTITIAL; }

    void Update() override;

private:
    bool unlocked = false;
};

}  // namespace HalvaneInteractive::HalvaneAds
