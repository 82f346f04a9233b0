#pragma once
// The house native ad: a card with a promoted game's picture, icon, name, promotional text and
// download control, laid into a screen (loading, pause). Created per show, removed only by its
// format's hide. The positioned fill also moves NativeObject to a world position.
#include "Tollgate/HalvaneAds/HalvaneAdsView.h"
#include "Tollgate/HalvaneAds/HalvaneAdsViewData.h"
#include "engine/UI/RectTransform.h"

namespace HalvaneInteractive::HalvaneAds {

class HalvaneAdsNative final : public HalvaneAdsView {
public:
    InterstitialData Components;
    // The card's rectangle, moved by CreateAdWithPosition.
    Engine::Handle<Engine::UI::RectTransform> NativeObject;
    static void DescribeFields(Engine::FieldList<HalvaneAdsNative>& f);

    void CreateAd(const std::shared_ptr<Engine::Texture>& adImage, const std::shared_ptr<Engine::Texture>& adIcon,
                  const std::string& name, const std::string& promo, const std::string& url);
    // The same as CreateAd.
    void BuildAd(const std::shared_ptr<Engine::Texture>& adImage, const std::shared_ptr<Engine::Texture>& adIcon,
                 const std::string& name, const std::string& promo, const std::string& url);
    // CreateAd, then NativeObject placed at world position (PosX, PosY, 0) with no rotation.
    void CreateAdWithPosition(float PosX, float PosY, const std::shared_ptr<Engine::Texture>& adImage,
                              const std::shared_ptr<Engine::Texture>& adIcon, const std::string& name,
                              const std::string& promo, const std::string& url);
    Shared::AdTypes AdType() const override { return Shared::AdTypes::NATIVE; }
    bool WantsUpdate() const override { return false; }
};

}  // namespace HalvaneInteractive::HalvaneAds
