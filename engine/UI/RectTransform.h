#pragma once
// The anchored rectangle of an interface element, laid out inside its parent's rectangle:
//   anchor rect  = parent rect corners lerped by anchorMin and anchorMax
//   size         = anchor rect size + sizeDelta
//   pivot point  = anchor rect corners lerped by pivot, + anchoredPosition
//   rect         = size placed so that `pivot` (0..1 inside the rect) sits on the pivot point
// The object's Transform local scale scales the element and its children about the pivot,
// and its local position (x, y) adds to anchoredPosition, so animators that drive local
// position or scale move and scale interface elements. Rotation is not applied.
//
// The root of a layout is the topmost object with an enabled Canvas; its rect is the screen in
// canvas units. Objects without a RectTransform below a canvas take their parent's rectangle.
//
// Authored fields: "anchorMin", "anchorMax", "pivot" (all [0.5, 0.5]), "anchoredPosition"
// ([0, 0]), "sizeDelta" ([100, 100]), in canvas units.
#include "engine/Draw2D/Rect.h"
#include "engine/Math/Vector.h"
#include "engine/Scene/Component.h"

namespace Engine {
class GameObject;
}

namespace Engine::UI {

class Canvas;

// Where an element's local units land on the screen: screen = offset + scale * local.
struct RectFrame {
    Vector2 scale{1, 1};
    Vector2 offset;
    // The element's rect in its own units, relative to its pivot point.
    Rect local;
    // Pixels per canvas unit of the root canvas.
    float canvasScale = 1;

    Vector2 ToScreen(Vector2 localPoint) const { return {offset.x + scale.x * localPoint.x, offset.y + scale.y * localPoint.y}; }
    // The local point under a screen point; the offset for a zero scale.
    Vector2 ToLocal(Vector2 screenPoint) const;
    // The rect in screen pixels (bottom-left origin), min/max ordered.
    Rect ScreenRect() const;
};

class RectTransform final : public Component {
public:
    bool WantsUpdate() const override { return false; }
    // The authored fields named in the file comment.
    static void DescribeFields(FieldList<RectTransform>& f);

    Vector2 AnchorMin() const { return anchorMin; }
    Vector2 AnchorMax() const { return anchorMax; }
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }
    void SetPivot(Vector2 v) { pivot = v; }
    Vector2 AnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(Vector2 v) { anchoredPosition = v; }
    Vector2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vector2 v) { sizeDelta = v; }

    // The rect in the element's own units relative to its pivot point (x = -pivot.x * width);
    // a zero rect of sizeDelta when no canvas is above it.
    Rect GetRect() const;
    // Width and height in the element's own units.
    Vector2 Size() const;
    // The rect in canvas units of the root canvas (origin bottom-left), scale applied.
    Rect GetCanvasRect() const;
    // The rect in screen pixels (origin bottom-left), scale applied; zero when no canvas is above.
    Rect GetWorldRect() const;
    // The screen point in the element's local units (relative to the pivot); false when no
    // canvas is above the element.
    bool ScreenPointToLocal(Vector2 screenPoint, Vector2& localPoint) const;
    // The topmost enabled canvas above (or on) this object; null when none.
    Canvas* RootCanvas() const;

    // The frame of any object below a canvas; false (out untouched) when no enabled canvas is
    // on it or above it.
    static bool ComputeFrame(const GameObject& object, RectFrame& out);
    // The frame of `child` laid out in its parent's frame.
    static RectFrame ChildFrame(const RectFrame& parent, const GameObject& child);

private:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
};

}  // namespace Engine::UI
