/*
 * Common behaviour of the house-ad views. A fill stores link and name, connects the button and
 * reports the impression; a later press runs OpenURL, which uses the values of the latest fill.
 * Reports go to the trace and, when a Tollgate instance exists, to it as well.
 */
#include "Tollgate/HalvaneAds/HalvaneAdsView.h"

#include "Tollgate/Tollgate.h"
#include "engine/Content/EnumTraits.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Platform/Application.h"
#include "engine/UI/Sprite.h"

namespace HalvaneInteractive::HalvaneAds {

namespace {
void TraceView(const char* action, Shared::AdTypes type, const std::string& name) {
    Engine::Trace::Write("crosspromo", {{"action", action}, {"format", std::string(Engine::EnumName(type))}, {"name", name}});
}
}  // namespace

void HalvaneAdsView::Store(const std::string& name, const std::string& url) {
    appURL = url;
    appName = name;
}

void HalvaneAdsView::ConnectDownload(Engine::UI::Button* button) {
    // A null button leaves the flag false, so a later fill can still connect one.
    if (downloadConnected || !button) return;
    button->onClick.Add(this, &HalvaneAdsView::OpenURL);
    downloadConnected = true;
}

void HalvaneAdsView::ReportImpression() {
    TraceView("impression", AdType(), appName);
    if (auto* tollgate = Tollgate::Tollgate::Instance()) tollgate->CrossPromoAdDisplayed(AdType(), appName);
}

void HalvaneAdsView::OpenURL() {
    Engine::Application::OpenURL(appURL);
    TraceView("click", AdType(), appName);
    if (auto* tollgate = Tollgate::Tollgate::Instance()) tollgate->CrossPromoAdClicked(AdType(), appName);
}

// A null picture clears the sprite, so a refilled view does not keep the previous entry's image.
void HalvaneAdsView::SetPicture(Engine::UI::Image* image, const std::shared_ptr<Engine::Texture>& picture) {
    if (image) image->SetSprite(picture ? Engine::UI::Sprite::Create(picture) : nullptr);
}

void HalvaneAdsView::SetLabel(Engine::UI::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace HalvaneInteractive::HalvaneAds
