/*
 * Works out where interface elements lie. ComputeFrame starts at the root canvas and ChildFrame
 * derives each level from its parent, giving a rectangle around the pivot plus the scale and
 * offset that map it to pixels. The rectangle and point queries recompute that frame on every
 * call, each with its own result when no canvas supplies one.
 */
#include "engine/UI/RectTransform.h"

#include <cmath>

#include "engine/Content/JsonCodec.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/Canvas.h"

namespace Engine::UI {

void RectTransform::DescribeFields(FieldList<RectTransform>& f) {
    f.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

Vector2 RectFrame::ToLocal(Vector2 p) const {
    // An axis scaled to zero cannot be inverted, so it yields 0.
    return {scale.x != 0 ? (p.x - offset.x) / scale.x : 0.0f, scale.y != 0 ? (p.y - offset.y) / scale.y : 0.0f};
}

Rect RectFrame::ScreenRect() const {
    Vector2 a = ToScreen({local.x, local.y});
    Vector2 b = ToScreen({local.XMax(), local.YMax()});
    // A negative scale swaps the corners; sorting them keeps width and height from going negative.
    return Rect::MinMax(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.x, b.x), std::fmax(a.y, b.y));
}

RectFrame RectTransform::ChildFrame(const RectFrame& parent, const GameObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    // Without a RectTransform the object's own position and scale are ignored too.
    if (!rt) return parent;
    const Rect& p = parent.local;
    Vector2 aMin{p.x + rt->anchorMin.x * p.width, p.y + rt->anchorMin.y * p.height};
    Vector2 aMax{p.x + rt->anchorMax.x * p.width, p.y + rt->anchorMax.y * p.height};
    // With a parent 200 wide at x 0, anchors 0.25 and 0.75 give 50 and 150; a size delta of 20
    // makes the width 120.
    Vector2 size = aMax - aMin + rt->sizeDelta;
    const Transform& tr = child.GetTransform();
    Vector3 localPosition = tr.LocalPosition();
    Vector2 pivotPoint{aMin.x + (aMax.x - aMin.x) * rt->pivot.x + rt->anchoredPosition.x + localPosition.x,
                       aMin.y + (aMax.y - aMin.y) * rt->pivot.y + rt->anchoredPosition.y + localPosition.y};
    Vector3 s = tr.LocalScale();
    RectFrame f;
    f.canvasScale = parent.canvasScale;
    f.offset = parent.ToScreen(pivotPoint);
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    // The pivot is the local origin: width 120 with pivot 0.5 spans -60 to 60.
    f.local = Rect(-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y);
    return f;
}

bool RectTransform::ComputeFrame(const GameObject& object, RectFrame& out) {
    // Top-down from the root canvas: recursion keeps the walk free of allocations.
    const Transform* parent = object.GetTransform().Parent();
    // A canvas below an enabled one is laid out as an ordinary child; an object's own canvas
    // counts only when its ancestors give no frame. On failure out is left untouched.
    if (parent && ComputeFrame(parent->GetGameObject(), out)) {
        out = ChildFrame(out, object);
        return true;
    }
    const Canvas* canvas = object.GetComponent<Canvas>();
    if (!canvas || !canvas->Enabled()) return false;
    out = canvas->RootFrame();
    return true;
}

Rect RectTransform::GetRect() const {
    RectFrame f;
    // With no parent rectangle to anchor to, the size delta alone is the size.
    if (!ComputeFrame(GetGameObject(), f)) return Rect(-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y);
    return f.local;
}

Vector2 RectTransform::Size() const {
    Rect r = GetRect();
    return {r.width, r.height};
}

Rect RectTransform::GetWorldRect() const {
    RectFrame f;
    if (!ComputeFrame(GetGameObject(), f)) return {};
    return f.ScreenRect();
}

Rect RectTransform::GetCanvasRect() const {
    RectFrame f;
    if (!ComputeFrame(GetGameObject(), f)) return {};
    Rect r = f.ScreenRect();
    // Converts pixels to canvas units: at canvas scale 2, 300 pixels become 150.
    float k = f.canvasScale != 0 ? 1.0f / f.canvasScale : 0.0f;
    return {r.x * k, r.y * k, r.width * k, r.height * k};
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& localPoint) const {
    RectFrame f;
    if (!ComputeFrame(GetGameObject(), f)) return false;
    localPoint = f.ToLocal(screenPoint);
    return true;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* root = nullptr;
    // The climb continues past a match, so the outermost enabled canvas wins.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (Canvas* c = t->GetGameObject().GetComponent<Canvas>(); c && c->Enabled()) root = c;
    return root;
}

}  // namespace Engine::UI
