#pragma once
// A value in a range, set by code or by pressing and dragging along the slider. The value is
// always inside [minValue, maxValue] (either order) and whole with wholeNumbers (rounded half
// away from zero, kept inside the range). onValueChanged is raised with the new value whenever
// the stored value changes, by the pointer or by code (SetValue, SetMinValue, ...); never when
// the value set is the one already stored, nor by SetValueWithoutNotify.
//
// The fill rect's anchors cover the range up to the value (or, when the fill's Image is Filled,
// its fillAmount is the normalised value) and the handle's anchors sit at the value. The track a
// pointer drags along is the handle's parent rect, else the fill's parent rect, else the
// slider's own rect.
//
// Authored fields: those of Selectable, "minValue" (0), "maxValue" (1), "wholeNumbers" (false),
// "value" (0), "direction" (LeftToRight | RightToLeft | BottomToTop | TopToBottom),
// "fillRect" and "handleRect" ({"ref": id} of RectTransforms).
#include "engine/Content/EnumTraits.h"
#include "engine/UI/InterfaceEvent.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Selectable.h"

namespace Engine::UI {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable {
public:
    // The authored fields named in the file comment.
    static void DescribeFields(FieldList<Slider>& f);

    // Raised with the new value after it changed.
    InterfaceEvent<float> onValueChanged;

    float Value() const { return value; }
    // Stores ClampValue(v); raises onValueChanged if that differs from the stored value.
    // A NaN is ignored.
    void SetValue(float v);
    // Stores ClampValue(v) without raising onValueChanged.
    void SetValueWithoutNotify(float v);
    // The value SetValue(v) would store.
    float ClampValue(float v) const;

    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }
    bool WholeNumbers() const { return wholeNumbers; }
    // Range and rounding changes re-clamp the value, raising onValueChanged if it moves.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);

    // Where the value lies in the range, 0..1 (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float n);

    SliderDirection Direction() const { return direction; }
    RectTransform* FillRect() const { return fillRect.Get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* HandleRect() const { return handleRect.Get(); }
    void SetHandleRect(RectTransform* r);

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void Awake() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vector2 screenPoint);
    bool Reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
    int Axis() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1; }

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    SliderDirection direction = SliderDirection::LeftToRight;
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
};

}  // namespace Engine::UI

HS_ENUM_NAMES(Engine::UI::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");
