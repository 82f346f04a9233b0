/*
 * Turns the current screen size into a canvas scale, size and root layout frame, and keeps the
 * list of enabled canvases. Nothing is cached: Size, GetRect and RootFrame go through ScaleFactor
 * on each call, so a resized screen or changed setting shows at once.
 */
#include "engine/UI/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Content/JsonCodec.h"
#include "engine/Graphics/Screen.h"
#include "engine/Scene/GameObject.h"

namespace Engine::UI {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

void Canvas::DescribeFields(FieldList<Canvas>& f) {
    f.Field("scaleMode", &Canvas::scaleMode)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortOrder", &Canvas::sortOrder)
        .Field("overrideSorting", &Canvas::overrideSorting);
}

float Canvas::ScaleFactor() const {
    // A nested canvas shares the pixels of the canvas it lives in.
    if (!IsRootCanvas()) {
        // Climbs past enabled canvases that are themselves nested, until it meets the root one.
        for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
            if (const Canvas* c = t->GetGameObject().GetComponent<Canvas>(); c && c->Enabled() && c->IsRootCanvas())
                return c->ScaleFactor();
    }
    float s = scaleFactor;
    if (scaleMode == CanvasScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 && referenceResolution.y > 0) {
        // Geometric blend: halving one side and doubling the other gives 1 at match 0.5.
        float logWidth = std::log2(static_cast<float>(Screen::Width()) / referenceResolution.x);
        float logHeight = std::log2(static_cast<float>(Screen::Height()) / referenceResolution.y);
        // For a 1920x1080 reference on a 960x2160 screen the logs are -1 and 1. Expand takes -1,
        // giving scale 0.5; a match of 0.5 blends them to 0, giving scale 1.
        if (screenMatchMode == CanvasMatchMode::Expand) {
            s = std::exp2(std::min(logWidth, logHeight));
        } else {
            float m = Mathf::Clamp01(matchWidthOrHeight);
            s = std::exp2(logWidth + (logHeight - logWidth) * m);
        }
    }
    // Size divides by this, so it must stay above zero. The comparison is also false for NaN,
    // which therefore ends at the floor too.
    return s > 1e-6f ? s : 1e-6f;
}

Vector2 Canvas::Size() const {
    float s = ScaleFactor();
    return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

Rect Canvas::GetRect() const {
    Vector2 size = Size();
    return {0, 0, size.x, size.y};
}

RectFrame Canvas::RootFrame() const {
    RectFrame f;
    float s = ScaleFactor();
    Vector2 size = Size();
    f.canvasScale = s;
    f.scale = {s, s};
    f.offset = {static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f};
    // Centred on the origin, to pair with the offset at mid-screen. At scale 2 on a
    // 3840-pixel-wide screen the left edge is -960 units, which lands on pixel 1920 - 960 * 2 = 0.
    f.local = Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y);
    return f;
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (const Canvas* c = t->GetGameObject().GetComponent<Canvas>(); c && c->Enabled()) return false;
    return true;
}

const std::vector<Canvas*>& Canvas::AllCanvases() { return Registry(); }

void Canvas::ResetRegistry() { Registry().clear(); }

void Canvas::OnEnable() { Registry().push_back(this); }

void Canvas::OnDisable() { std::erase(Registry(), this); }

}  // namespace Engine::UI
