/*
 * Counts hovering and pressing pointers and turns those counts, together with the interactable
 * flag, into one state whose colour tints the target graphic. The setters, the pointer callbacks
 * and enabling or disabling all end in UpdateVisualState, which works the tint out afresh from the
 * current fields, so no caller has to know the previous state.
 */
#include "engine/UI/Selectable.h"

#include <algorithm>

#include "engine/Content/JsonCodec.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/RectTransform.h"

namespace Engine::UI {

Color ColorBlock::For(SelectionState state) const {
    Color c = normalColor;
    switch (state) {
    case SelectionState::Normal: c = normalColor; break;
    case SelectionState::Highlighted: c = highlightedColor; break;
    case SelectionState::Pressed: c = pressedColor; break;
    case SelectionState::Disabled: c = disabledColor; break;
    }
    return c * colorMultiplier;
}

void ColorBlock::DescribeFields(FieldList<ColorBlock>& f) {
    f.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier);
}

void Selectable::SetInteractable(bool on) {
    interactable = on;
    UpdateVisualState();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // The graphic being let go would keep its last tint, so it goes back to white. Setting the
    // same graphic again skips this, as the update below covers it.
    if (Graphic* old = targetGraphic.Get(); old && old != g) old->SetTint(Color::White());
    targetGraphic = g;
    UpdateVisualState();
}

void Selectable::SetColors(const ColorBlock& c) {
    colors = c;
    UpdateVisualState();
}

SelectionState Selectable::CurrentState() const {
    if (!interactable) return SelectionState::Disabled;
    // A press dragged off the control falls through to Normal, but the count stays up, so moving
    // back over it shows Pressed again.
    if (pressCount > 0 && hoverCount > 0) return SelectionState::Pressed;
    if (hoverCount > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Rect Selectable::GetWorldRect() const {
    RectFrame f;
    // ComputeFrame also answers for objects without a RectTransform, with their parent's
    // rectangle, hence the component test first.
    if (GetComponent<RectTransform>() && RectTransform::ComputeFrame(GetGameObject(), f)) return f.ScreenRect();
    if (Graphic* g = targetGraphic.Get()) return g->GetWorldRect();
    return {};
}

void Selectable::UpdateVisualState() {
    if (transition != SelectableTransition::ColorTint) return;
    if (Graphic* g = targetGraphic.Get()) g->SetTint(colors.For(CurrentState()));
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    ++hoverCount;
    UpdateVisualState();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    // An exit can arrive after OnDisable cleared the counts; at -1 the next enter would only reach
    // 0 and show no highlight.
    hoverCount = std::max(0, hoverCount - 1);
    UpdateVisualState();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    ++pressCount;
    UpdateVisualState();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressCount = std::max(0, pressCount - 1);
    UpdateVisualState();
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateVisualState(); }

// A control that goes away mid-press must not come back looking pressed.
void Selectable::OnDisable() {
    hoverCount = 0;
    pressCount = 0;
    UpdateVisualState();
}

}  // namespace Engine::UI
