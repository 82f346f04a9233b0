/*
 * Turns pointer events on a UI object into presses of a named button in CrossPlatformInputManager.
 * Awake makes sure there is a rectangle and a face, then adds the label. Afterwards pointerId
 * alone tells whether the button is pressed: OnPointerDown claims it, and OnPointerUp or OnDisable
 * gives it back, which keeps the presses and releases sent to the manager paired.
 */
#include "plugins/CrossPlatformInput/TouchButton.h"

#include <algorithm>

#include "engine/Content/JsonCodec.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/FontAsset.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "plugins/Common/ShapeSprites.h"
#include "plugins/CrossPlatformInput/CrossPlatformInputManager.h"

namespace CrossPlatformInput {

using Engine::GameObject;
using Engine::UI::Graphic;
using Engine::UI::Image;
using Engine::UI::RectTransform;
using Engine::UI::Text;

void TouchButton::DescribeFields(Engine::FieldList<TouchButton>& f) {
    f.Field("buttonName", &TouchButton::buttonName)
        .Field("label", &TouchButton::label)
        .Field("color", &TouchButton::color)
        .Field("pressedColor", &TouchButton::pressedColor)
        .Field("sprite", &TouchButton::sprite)
        .Field("fontSize", &TouchButton::fontSize);
}

void TouchButton::Awake() {
    GameObject& go = GetGameObject();
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) {
        rt = go.AddComponent<RectTransform>();
        rt->SetSizeDelta({180, 180});
    }
    Graphic* g = GetComponent<Graphic>();
    if (!g) {
        auto* image = go.AddComponent<Image>();
        image->SetSprite(sprite ? sprite : Plugins::ShapeSprites::Disc());
        image->SetColor(color);
        g = image;
        builtFace = true;
    }
    face = g;

    std::string shown = label.empty() ? buttonName : label;
    if (shown == "-") return;
    GameObject* child = GameObject::Create("Label");
    child->GetTransform().SetParent(&go.GetTransform(), false);
    auto* lrt = child->AddComponent<RectTransform>();
    // Anchored to the parent's corners with no size delta, the label fills the button and follows
    // its size.
    lrt->SetAnchors({0, 0}, {1, 1});
    lrt->SetSizeDelta({0, 0});
    auto* text = child->AddComponent<Text>();
    text->SetText(shown);
    text->SetFont(Engine::Resources::Load<Engine::UI::FontAsset>("Fonts/DejaVuSans-Bold"));
    // A button 180 units high gives 46 (46.8 cut down); 12 is the smallest automatic size.
    text->SetFontSize(fontSize > 0 ? fontSize : std::max(12, static_cast<int>(rt->Size().y * 0.26f)));
    text->SetAlignment(Engine::TextAnchor::MiddleCenter);
    text->SetColor({0.08f, 0.09f, 0.11f, 0.9f});
    // Keeps the label from taking presses meant for the face beneath it.
    text->SetRaycastTarget(false);
    labelText = text;
}

void TouchButton::OnDisable() {
    if (!IsPressed()) return;
    // The pointer may lift while the component is disabled, so the hold is given back here; a
    // later OnPointerUp with the old id no longer matches.
    pointerId = NoPointer;
    CrossPlatformInputManager::PointerRelease(buttonName);
    ShowPressed(false);
}

void TouchButton::OnPointerDown(const Engine::UI::PointerEventData& e) {
    if (IsPressed()) return;
    pointerId = e.pointerId;
    CrossPlatformInputManager::PointerPress(buttonName);
    ShowPressed(true);
}

void TouchButton::OnPointerUp(const Engine::UI::PointerEventData& e) {
    // Another finger lifting must not release the button. The release goes to the current
    // buttonName, so that field must not change during a press.
    if (e.pointerId != pointerId) return;
    pointerId = NoPointer;
    CrossPlatformInputManager::PointerRelease(buttonName);
    ShowPressed(false);
}

void TouchButton::ShowPressed(bool on) {
    // An authored graphic keeps its own colours; only the built face changes.
    if (Graphic* g = face.Get(); g && builtFace) g->SetColor(on ? pressedColor : color);
}

}  // namespace CrossPlatformInput
