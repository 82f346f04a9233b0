#pragma once
// The house icon: a promoted game's icon and name with a download control, kept on screen and
// refilled in place with the next icon every IconTime seconds of game time (IconTimer asks the
// cross-promotion component for the next show). The rotation stops with the view's object.
#include "Tollgate/HalvaneAds/HalvaneAdsView.h"
#include "Tollgate/HalvaneAds/HalvaneAdsViewData.h"
#include "engine/Routines/Routine.h"

namespace HalvaneInteractive::HalvaneAds {

class HalvaneAdsIcon final : public HalvaneAdsView {
public:
    static constexpr float DefaultIconTime = 12.0f;

    IconData Components;
    // Seconds of scaled game time each icon stays up.
    float IconTime = DefaultIconTime;
    static void DescribeFields(Engine::FieldList<HalvaneAdsIcon>& f);

    // Fills the view and starts the wait for the next icon.
    void CreateAd(const std::shared_ptr<Engine::Texture>& adIcon, const std::string& name, const std::string& url);
    // Waits IconTime, then shows the next icon in this view.
    Engine::Routine IconTimer();
    Shared::AdTypes AdType() const override { return Shared::AdTypes::ICON; }
    bool WantsUpdate() const override { return false; }

private:
    Engine::RoutineHandle timer;
};

}  // namespace HalvaneInteractive::HalvaneAds
