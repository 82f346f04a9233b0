/*
 * Keeps a number inside a range and mirrors it in the anchors of a fill and a handle. Code and
 * pointer input meet in Set, which clamps, stores, redraws and then notifies, in that order, so a
 * listener already sees the new value and visuals. A pointer position becomes a fraction of the
 * track, then a value through SetNormalizedValue.
 */
#include "engine/UI/Slider.h"

#include <cmath>

#include "engine/Content/JsonCodec.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/Image.h"

namespace Engine::UI {

void Slider::DescribeFields(FieldList<Slider>& f) {
    DescribeSelectableFields(f);
    f.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect);
}

void Slider::Awake() {
    Selectable::Awake();
    // The authored value is brought into range here without raising onValueChanged.
    value = ClampValue(value);
    UpdateVisuals();
}

float Slider::ClampValue(float v) const {
    // Returning the stored value makes Set see no change, which is how a NaN gets ignored.
    if (std::isnan(v)) return value;
    float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
    float c = Mathf::Clamp(v, lo, hi);
    if (!wholeNumbers) return c;
    // Rounding after clamping could step out of a range with fractional ends (2.6 in
    // [0.5, 2.6] rounds to 3): pull back to the nearest whole number inside.
    float r = std::round(c);
    if (r > hi) r = std::floor(hi);
    if (r < lo) r = std::ceil(lo);
    // A range may hold no whole number: 0.5 in [0.2, 0.8] rounds to 1, drops to 0, rises to 1
    // again and is still outside, so the unrounded 0.5 is kept.
    return r >= lo && r <= hi ? r : c;
}

void Slider::Set(float v, bool notify) {
    float next = ClampValue(v);
    if (next == value) return;
    value = next;
    UpdateVisuals();
    if (notify) onValueChanged.Raise(value);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
    minValue = v;
    Set(value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    maxValue = v;
    Set(value, true);
    // Set redraws only when the value moves, yet a new range shifts the fraction anyway: 5 in
    // 0..10 lies at 0.5, in 0..20 at 0.25.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers = on;
    Set(value, true);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    if (minValue == maxValue) return 0;
    // This also holds for a reversed range: 8 between 10 and 0 gives -2 / -10 = 0.2.
    return Mathf::Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) { SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(n))); }

void Slider::SetFillRect(RectTransform* r) {
    fillRect = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handleRect = r;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    int axis = Axis();
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 aMin{0, 0}, aMax{1, 1};
        Image* image = fill->GetComponent<Image>();
        if (image && image->Type() == ImageType::Filled) {
            // A Filled image is cut by its fill amount, so its anchors stay at the full track;
            // moving them too would shorten it twice.
            image->SetFillAmount(n);
        } else if (Reversed()) {
            (axis == 0 ? aMin.x : aMin.y) = 1 - n;
        } else {
            (axis == 0 ? aMax.x : aMax.y) = n;
        }
        fill->SetAnchors(aMin, aMax);
    }
    if (RectTransform* handle = handleRect.Get()) {
        float at = Reversed() ? 1 - n : n;
        Vector2 aMin{0, 0}, aMax{1, 1};
        (axis == 0 ? aMin.x : aMin.y) = at;
        (axis == 0 ? aMax.x : aMax.y) = at;
        handle->SetAnchors(aMin, aMax);
    }
}

void Slider::SetFromPointer(Vector2 p) {
    const GameObject* track = &GetGameObject();
    // The parent is measured because the handle and fill themselves move with the value.
    if (RectTransform* h = handleRect.Get(); h && h->GetTransform().Parent()) track = &h->GetTransform().Parent()->GetGameObject();
    else if (RectTransform* f = fillRect.Get(); f && f->GetTransform().Parent()) track = &f->GetTransform().Parent()->GetGameObject();
    RectFrame frame;
    if (!RectTransform::ComputeFrame(*track, frame)) return;
    Rect r = frame.ScreenRect();
    float length = Axis() == 0 ? r.width : r.height;
    if (length <= 0) return;
    // With a track from 100 of length 200, a pointer at 150 gives 0.25, or 0.75 when reversed.
    // Positions beyond the ends are clamped by SetNormalizedValue.
    float n = Axis() == 0 ? (p.x - r.x) / length : (p.y - r.y) / length;
    SetNormalizedValue(Reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractableNow()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractableNow()) SetFromPointer(e.position);
}

}  // namespace Engine::UI
