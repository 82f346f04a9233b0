#pragma once
// What the five house-ad views share: the entry's store link and name, the download control
// that opens the link, and the reports of impressions and clicks through the mediation layer
// to analytics (and to the trace as "crosspromo" events "impression" and "click").
//
// A view's download control is connected once, however often the view is refilled (the icon
// and video views are refilled in place), so one press opens the link once and reports one
// click. A press on a view leaves it on screen.
#include <memory>
#include <string>

#include "engine/Render/Texture.h"
#include "engine/Scene/Component.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "shared/SharedEnums.h"

namespace HalvaneInteractive::HalvaneAds {

class HalvaneAdsView : public Engine::Component {
public:
    // The entry's store link (its DownloadLink) and display name; set by every fill.
    std::string appURL;
    std::string appName;

    // The download control's action: asks the platform to open appURL, then reports the click.
    void OpenURL();
    // The format this view reports as.
    virtual Shared::AdTypes AdType() const = 0;

protected:
    // The first common steps of a fill.
    void Store(const std::string& name, const std::string& url);
    // Connects the control to OpenURL() unless this view already did.
    void ConnectDownload(Engine::UI::Button* button);
    // The last step of every fill.
    void ReportImpression();

    // Fill helpers for the template's parts; a missing part is left alone.
    static void SetPicture(Engine::UI::Image* image, const std::shared_ptr<Engine::Texture>& picture);
    static void SetLabel(Engine::UI::Text* label, const std::string& text);

private:
    bool downloadConnected = false;
};

}  // namespace HalvaneInteractive::HalvaneAds
