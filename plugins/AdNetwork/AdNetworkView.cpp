/*
 * Builds the test ads out of engine UI objects and keeps handles to the few pieces that later
 * calls need. Showing a banner or a full-screen ad first removes the earlier one of the same kind,
 * so at most one of each is tracked. The view keeps no time itself: SetCountdown is told how much
 * is left, and the close button only passes its click on to AdNetwork. CloseFullScreen takes the
 * ad down and clears its handles, while Forget clears the handles alone.
 */
#include "plugins/AdNetwork/AdNetworkView.h"

#include <cmath>
#include <string>

#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/FontAsset.h"
#include "engine/UI/Image.h"
#include "engine/UI/ModalLayer.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"

namespace AdNetworkSDK {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using namespace Engine::UI;

namespace {

// Above the game's canvases, below modal dialogs: a banner never covers an alert.
constexpr int BannerSortOrder = 29000;
// Above the native dialogs' overlays: a full-screen ad covers everything while it plays.
constexpr int FullScreenOrderOffset = 200;
const Color BannerColor{0.12f, 0.35f, 0.75f, 1};
const Color AdColor{0.1f, 0.12f, 0.2f, 1};
const Color TextColor{1, 1, 1, 1};
const Color CloseColor{0.85f, 0.2f, 0.2f, 1};

// Each handle is read through Get() and checked for null where it is dereferenced, because the
// object may be gone already or, like the countdown of an interstitial, never have been made.
struct Views {
    Engine::Handle<GameObject> banner;
    Engine::Handle<GameObject> fullScreen;
    Engine::Handle<Button> close;
    Engine::Handle<Text> countdown;
    // The whole second the label shows now; -1 matches no real value, as SetCountdown never goes
    // below 0.
    int shownSeconds = -1;
};
Views& V() {
    static Views v;
    return v;
}

// In canvas units of a 1920 x 1080 reference: the SDK's sizes in density-independent pixels, x2.
Vector2 BannerSizeOf(AdNetwork::Size size) {
    switch (size) {
        case AdNetwork::Size::LARGE: return {640, 180};
        case AdNetwork::Size::RECTANGLE: return {600, 500};
        case AdNetwork::Size::BANNER: return {640, 100};
        // Width 0 is a marker, not a size: ShowBanner stretches the anchors when it sees it.
        case AdNetwork::Size::SMART: return {0, 100};  // the whole width
    }
    // Reached only by a value outside the enumerators, which gets the BANNER size.
    return {640, 100};
}

const char* Personalisation(bool personalised) { return personalised ? "personalised" : "non-personalised"; }

// Anchor and pivot are the same point, so `position` is the offset between that point of the
// parent and the same point of the child. With {1, 1} and {-40, -40} the child's top right corner
// lies 40 units in from the parent's top right corner.
RectTransform* Child(const char* name, GameObject& parent, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetParent(&parent.GetTransform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

Text* AddLabel(GameObject& go, const std::string& text, int size) {
    auto* label = go.AddComponent<Text>();
    label->SetText(text);
    label->SetFont(Engine::Resources::Load<FontAsset>(FontAsset::DefaultPath));
    label->SetFontSize(size);
    label->SetColor(TextColor);
    label->SetAlignment(Engine::TextAnchor::MiddleCenter);
    label->SetRichText(false);
    // Labels lie over other controls, such as the X on the close button, and must not catch the
    // click meant for them.
    label->SetRaycastTarget(false);
    return label;
}

std::string CountdownText(int seconds) {
    return seconds > 0 ? "Reward in " + std::to_string(seconds) + " s" : "Reward earned: close to collect";
}

}  // namespace

void AdNetworkView::ShowBanner(AdNetwork::Size size, AdNetwork::Position position, bool personalised) {
    // Must come before the new handle is stored, or the old banner would stay on screen with
    // nothing left to remove it by.
    HideBanner();
    GameObject* root = GameObject::Create("Ad Network Banner");
    Engine::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortOrder(BannerSortOrder);
    canvas->SetReferenceResolution({1920, 1080});
    const Vector2 extent = BannerSizeOf(size);
    const bool top = position == AdNetwork::Position::Top;
    GameObject* face = GameObject::Create("Banner");
    face->GetTransform().SetParent(&root->GetTransform(), false);
    auto* rt = face->AddComponent<RectTransform>();
    const float edge = top ? 1.0f : 0.0f;
    // Size delta is added to the span between the anchors. SMART spans 0 to 1 and adds 0, giving
    // the full width; the others have both anchors at 0.5, so the delta is the width itself, for
    // example 640.
    rt->SetAnchors({extent.x == 0 ? 0.0f : 0.5f, edge}, {extent.x == 0 ? 1.0f : 0.5f, edge});
    rt->SetPivot({0.5f, edge});
    rt->SetSizeDelta(extent);
    face->AddComponent<Image>()->SetColor(BannerColor);
    GameObject* label = GameObject::Create("Label");
    label->GetTransform().SetParent(&face->GetTransform(), false);
    auto* lrt = label->AddComponent<RectTransform>();
    lrt->SetAnchors({0, 0}, {1, 1});
    lrt->SetSizeDelta({0, 0});
    AddLabel(*label, std::string("Test banner (") + Personalisation(personalised) + ")", 32);
    V().banner = root;
}

void AdNetworkView::HideBanner() {
    if (GameObject* banner = V().banner.Get()) Engine::Destroy(banner);
    V().banner.Reset();
}

GameObject* AdNetworkView::Banner() { return V().banner.Get(); }

void AdNetworkView::ShowFullScreen(bool rewarded, bool personalised, float seconds) {
    CloseFullScreen();
    GameObject* panel = ModalLayer::Open(rewarded ? "Ad Network Rewarded Video" : "Ad Network Interstitial", AdColor,
                                         FullScreenOrderOffset);
    // The panel sits inside an overlay, and it is the root object that has to be kept across a
    // scene load.
    Engine::DontDestroyOnLoad(&panel->GetTransform().Root().GetGameObject());
    RectTransform* title = Child("Title", *panel, {0.5f, 0.5f}, {0, 80}, {1400, 120});
    AddLabel(title->GetGameObject(), rewarded ? "Test Rewarded Video" : "Test Interstitial", 72);
    RectTransform* note = Child("Personalisation", *panel, {0.5f, 0.5f}, {0, -40}, {1400, 60});
    AddLabel(note->GetGameObject(), std::string(personalised ? "Personalised ad" : "Non-personalised ad"), 36);
    if (rewarded) {
        RectTransform* count = Child("Countdown", *panel, {0.5f, 0.5f}, {0, -140}, {1400, 60});
        V().countdown = AddLabel(count->GetGameObject(), CountdownText(static_cast<int>(std::ceil(seconds))), 40);
        // Records what the label already says, so the first SetCountdown with the same second
        // changes nothing.
        V().shownSeconds = static_cast<int>(std::ceil(seconds));
    }
    RectTransform* close = Child("Close", *panel, {1, 1}, {-40, -40}, {120, 120});
    close->GetGameObject().AddComponent<Image>()->SetColor(CloseColor);
    auto* button = close->GetGameObject().AddComponent<Button>();
    // Goes through AdNetwork instead of closing the view here, so a click and a direct PressClose
    // call take one path.
    button->onClick.AddListener([] { AdNetwork::PressClose(); });
    RectTransform* cross = Child("Label", close->GetGameObject(), {0.5f, 0.5f}, {0, 0}, {120, 120});
    AddLabel(cross->GetGameObject(), "X", 64);
    V().fullScreen = panel;
    V().close = button;
}

void AdNetworkView::SetCountdown(double secondsLeft) {
    // Rounds up, so 14.2 shows 15 and 0.3 still shows 1; the reward text appears only once no time
    // is left.
    const int seconds = secondsLeft > 0 ? static_cast<int>(std::ceil(secondsLeft)) : 0;
    Text* label = V().countdown.Get();
    // Rebuilt only when the whole second changes, so a playing video costs nothing per frame.
    if (!label || seconds == V().shownSeconds) return;
    V().shownSeconds = seconds;
    label->SetText(CountdownText(seconds));
}

void AdNetworkView::CloseFullScreen() {
    // With nothing open, Get() gives null and only the fields are cleared, which lets
    // ShowFullScreen call this every time.
    if (GameObject* panel = V().fullScreen.Get()) ModalLayer::Close(panel);
    V().fullScreen.Reset();
    V().close.Reset();
    V().countdown.Reset();
    V().shownSeconds = -1;
}

Button* AdNetworkView::CloseButton() { return V().close.Get(); }

// Destroys nothing; it is for when the objects are being torn down elsewhere.
void AdNetworkView::Forget() { V() = Views{}; }

}  // namespace AdNetworkSDK
