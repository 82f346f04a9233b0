#pragma once
// Base of the controls a pointer operates (Button, Toggle, Slider): the interactable flag and a
// colour tint on a target graphic that follows the control's state:
//   Disabled     not interactable
//   Pressed      a press began on it and the pointer is still over it
//   Highlighted  a pointer is over it
//   Normal       otherwise
// A control that is not interactable still takes the hits of its graphics (it blocks what is
// below it) but does nothing with them.
//
// Authored fields of every control: "interactable" (true), "transition" (None | ColorTint),
// "targetGraphic" ({"ref": id}; default: the Graphic on the same object), "colors"
// ({"normalColor", "highlightedColor", "pressedColor", "disabledColor", "colorMultiplier"}).
#include "engine/Content/EnumTraits.h"
#include "engine/Content/FieldList.h"
#include "engine/Core/Object.h"
#include "engine/Scene/Component.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/PointerHandler.h"

namespace Engine::UI {

enum class SelectableTransition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// The tints of the four states, multiplied by colorMultiplier.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;

    // The tint of a state.
    Color For(SelectionState state) const;
    // The authored fields named in the file comment.
    static void DescribeFields(FieldList<ColorBlock>& f);
};

class Selectable : public Component, public PointerHandler {
public:
    bool WantsUpdate() const override { return false; }

    bool IsInteractable() const { return interactable; }
    // Updates the tint at once.
    void SetInteractable(bool on);
    // Interactable, enabled and on an active object: what a pointer can operate.
    bool IsInteractableNow() const { return interactable && IsActiveAndEnabled(); }

    Graphic* TargetGraphic() const { return targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* g);
    const ColorBlock& Colors() const { return colors; }
    void SetColors(const ColorBlock& c);
    SelectableTransition Transition() const { return transition; }

    SelectionState CurrentState() const;
    // Where the control is on screen: its own RectTransform's rect, else its target graphic's;
    // zero when neither is below a canvas.
    Rect GetWorldRect() const;

    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    template <class T> static void DescribeSelectableFields(FieldList<T>& f) {
        f.Field("interactable", &Selectable::interactable)
            .Field("transition", &Selectable::transition)
            .Field("targetGraphic", &Selectable::targetGraphic)
            .Field("colors", &Selectable::colors);
    }
    // Applies the tint of CurrentState() to the target graphic.
    void UpdateVisualState();

private:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    Handle<Graphic> targetGraphic;
    ColorBlock colors;
    int hoverCount = 0;
    int pressCount = 0;
};

}  // namespace Engine::UI

HS_ENUM_NAMES(Engine::UI::SelectableTransition, "None", "ColorTint");
