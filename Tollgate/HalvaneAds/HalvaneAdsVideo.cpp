/*
 * Plays a house clip and keeps the rotation going. A fill stores the entry, starts the player,
 * sets the label and reports the impression; when the clip ends, the player calls ShowVideo, which
 * picks the next entry and fills the reused view again. Awake has to find the player before
 * OnEnable can attach that handler.
 */
#include "Tollgate/HalvaneAds/HalvaneAdsVideo.h"

#include "Tollgate/HalvaneAds/HalvaneAds.h"
#include "Tollgate/Tollgate.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Math/Quaternion.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/Transform.h"
#include "engine/UI/Canvas.h"

namespace HalvaneInteractive::HalvaneAds {

void HalvaneAdsVideo::DescribeFields(Engine::FieldList<HalvaneAdsVideo>& f) {
    f.Field("AppName", &HalvaneAdsVideo::AppName)
        .Field("player", &HalvaneAdsVideo::player)
        .Field("appURL", &HalvaneAdsVideo::appURL)
        .Field("appName", &HalvaneAdsVideo::appName)
        .Field("VideoObject", &HalvaneAdsVideo::VideoObject);
}

void HalvaneAdsVideo::Awake() {
    player = GetComponent<Engine::VideoPlayer>();
    if (auto* p = player.Get()) p->errorReceived.Add(this, &HalvaneAdsVideo::Refused);
}

// If the component or the player is missing, nothing is attached and endHandler stays null, which
// makes OnDisable skip the removal.
void HalvaneAdsVideo::OnEnable() {
    auto* tollgate = Tollgate::Tollgate::Instance();
    HalvaneAds* ads = tollgate ? tollgate->_HalvaneAds.Get() : nullptr;
    auto* p = player.Get();
    if (!ads || !p) return;
    p->loopPointReached.Add(ads, &HalvaneAds::ShowVideo);
    endHandler = ads;
}

void HalvaneAdsVideo::OnDisable() {
    auto* p = player.Get();
    if (HalvaneAds* ads = endHandler.Get(); ads && p) p->loopPointReached.Remove(ads, &HalvaneAds::ShowVideo);
    endHandler = nullptr;
}

// The canvas is switched on first because Refused may have switched it off after an earlier clip.
// Store has to precede ReportImpression, which reads appName.
void HalvaneAdsVideo::CreateAd(const std::string& videoUrl, const std::string& name, const std::string& appurl) {
    Store(name, appurl);
    SetShown(true);
    if (auto* p = player.Get()) {
        p->source = Engine::VideoSource::Url;
        p->url = videoUrl;
        p->Play();
    }
    SetLabel(AppName.Get(), name);
    ConnectDownload(GetComponentInChildren<Engine::UI::Button>());
    ReportImpression();
}

void HalvaneAdsVideo::BuildAd(const std::string& videoUrl, const std::string& name, const std::string& appurl) {
    CreateAd(videoUrl, name, appurl);
}

void HalvaneAdsVideo::CreateAdWithPosition(float PosX, float PosY, const std::string& videoUrl, const std::string& name,
                                           const std::string& appurl) {
    CreateAd(videoUrl, name, appurl);
    if (auto* rect = VideoObject.Get())
        rect->GetTransform().SetPositionAndRotation({PosX, PosY, 0}, Engine::Quaternion::Identity());
}

void HalvaneAdsVideo::Refused(Engine::VideoPlayer*, const std::string&) { SetShown(false); }

// Switches only the canvas, not the object, so a hidden view keeps its end handler and can be
// refilled in place.
void HalvaneAdsVideo::SetShown(bool shown) {
    if (auto* canvas = GetComponent<Engine::UI::Canvas>()) canvas->SetEnabled(shown);
}

}  // namespace HalvaneInteractive::HalvaneAds
