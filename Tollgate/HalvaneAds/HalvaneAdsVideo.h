#pragma once
// The house video: a promoted game's clip playing in a frame with its name and a download
// control. While the view is enabled the cross-promotion component's ShowVideo is the end-of-clip
// handler of the view's player, so when a clip ends the reused video view is refilled with the
// next video entry (a positioned view's end continues the rotation in the reused view).
//
// A clip the player refuses (damaged, too large, too long) hides the view until its next fill:
// its warning is the player's, and the rotation waits for the next show instead of spinning
// through refused clips.
#include "Tollgate/HalvaneAds/HalvaneAdsView.h"
#include "engine/UI/RectTransform.h"
#include "engine/Video/VideoPlayer.h"

namespace HalvaneInteractive::HalvaneAds {

class HalvaneAds;

class HalvaneAdsVideo final : public HalvaneAdsView {
public:
    Engine::Handle<Engine::UI::Text> AppName;
    // The player on the view's own object, taken when the view is created.
    Engine::Handle<Engine::VideoPlayer> player;
    // The frame's rectangle, moved by CreateAdWithPosition.
    Engine::Handle<Engine::UI::RectTransform> VideoObject;
    static void DescribeFields(Engine::FieldList<HalvaneAdsVideo>& f);

    // Plays the local clip at `videoUrl` and shows `name`; `appurl` is the store link.
    void CreateAd(const std::string& videoUrl, const std::string& name, const std::string& appurl);
    // The same as CreateAd.
    void BuildAd(const std::string& videoUrl, const std::string& name, const std::string& appurl);
    // CreateAd, then VideoObject placed at world position (PosX, PosY, 0) with no rotation.
    void CreateAdWithPosition(float PosX, float PosY, const std::string& videoUrl, const std::string& name,
                              const std::string& appurl);
    Shared::AdTypes AdType() const override { return Shared::AdTypes::VIDEO; }
    bool WantsUpdate() const override { return false; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refused(Engine::VideoPlayer* source, const std::string& why);
    void SetShown(bool shown);
    // The component whose ShowVideo is the end handler, kept to take the same one away.
    Engine::Handle<HalvaneAds> endHandler;
};

}  // namespace HalvaneInteractive::HalvaneAds
