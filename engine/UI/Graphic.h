#pragma once
// Base of everything an interface draws (Image, Text): a colour, whether it takes pointer
// hits, and a tint that selectables' colour transitions multiply in. A graphic draws while it
// is enabled on an active object below an enabled canvas (see Canvas for the order).
//
// Animators drive a graphic's colour through ColorTarget and its float properties ("alpha"; an
// Image adds "fillAmount") through FloatTarget.
//
// Authored fields of every graphic: "color" (white), "raycastTarget" (true).
#include <string_view>

#include "engine/Animation/ColorTarget.h"
#include "engine/Animation/FloatTarget.h"
#include "engine/Content/FieldList.h"
#include "engine/Draw2D/Rect.h"
#include "engine/Math/Color.h"
#include "engine/Scene/Component.h"

namespace Engine {
class SpriteBatch;
}

namespace Engine::UI {

class RectTransform;

class Graphic : public Component, public ColorTarget, public FloatTarget {
public:
    bool WantsUpdate() const override { return false; }

    // The authored colour (what animators drive); the drawn colour is GetColor() * Tint().
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    // Alpha of the authored colour.
    float Alpha() const { return color.a; }

    // Takes pointer hits (and so blocks what is below it) while drawn.
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool on) { raycastTarget = on; }

    // Multiplier set by a selectable's colour transition; white when none.
    Color Tint() const { return tint; }
    void SetTint(Color c) { tint = c; }
    // The colour drawn: GetColor() * Tint().
    Color DrawColor() const { return color * tint; }

    // The drawn rectangle in screen pixels (bottom-left origin); zero when no canvas is above.
    Rect GetWorldRect() const;

    // Animation: the authored colour, and the "alpha" property.
    void SetAnimatedColor(Color c) override { color = c; }
    Color GetAnimatedColor() const override { return color; }
    void SetAnimatedFloat(std::string_view name, float value) override;
    bool GetAnimatedFloat(std::string_view name, float& value) const override;

    // Appends the graphic to batch. screenRect: its rectangle in pixels; pixelsPerUnit: screen
    // pixels per local unit (vertically), so text sizes follow canvas and element scale.
    virtual void Draw(SpriteBatch& batch, const Rect& screenRect, float pixelsPerUnit) = 0;
    // Whether a pointer at screenPoint hits the graphic drawn at screenRect (default: inside
    // the rectangle, whatever the colour's alpha).
    virtual bool HitTest(Vector2 screenPoint, const Rect& screenRect) const { return screenRect.Contains(screenPoint); }

protected:
    // Declares "color" and "raycastTarget" for a derived graphic's DescribeFields.
    template <class T> static void DescribeGraphicFields(FieldList<T>& f) {
        f.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }

    Color color = Color::White();
    bool raycastTarget = true;
    Color tint = Color::White();
};

}  // namespace Engine::UI
