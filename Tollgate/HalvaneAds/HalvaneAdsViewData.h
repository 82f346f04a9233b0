#pragma once
// The references a house-ad view template fills in: what each view writes its entry into.
// Every reference must be present in a shipped template (the content check verifies it).
#include "engine/Content/FieldList.h"
#include "engine/Core/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"

namespace HalvaneInteractive::HalvaneAds {

// The icon view's parts.
struct IconData {
    Engine::Handle<Engine::UI::Text> Name;
    Engine::Handle<Engine::UI::Image> Icon;
    Engine::Handle<Engine::UI::Button> DownloadBtn;
    static void DescribeFields(Engine::FieldList<IconData>& f);
};

// The parts of the banner, interstitial and native views (each uses those it shows).
struct InterstitialData {
    Engine::Handle<Engine::UI::Text> Name;
    Engine::Handle<Engine::UI::Text> PromoText;
    Engine::Handle<Engine::UI::Image> Icon;
    Engine::Handle<Engine::UI::Image> AdBG;
    Engine::Handle<Engine::UI::Image> AdImage;
    Engine::Handle<Engine::UI::Button> CloseBtn;
    // A filled image (fill amount 0 to 1) showing how far the close countdown is.
    Engine::Handle<Engine::UI::Image> CloseFill;
    Engine::Handle<Engine::UI::Button> DownloadBtn;
    static void DescribeFields(Engine::FieldList<InterstitialData>& f);
};

}  // namespace HalvaneInteractive::HalvaneAds
