/*
 * Finds a graphic's screen rectangle through its layout frame and exposes alpha to animators by
 * name.
 */
#include "engine/UI/Graphic.h"

#include "engine/Scene/GameObject.h"
#include "engine/UI/RectTransform.h"

namespace Engine::UI {

Rect Graphic::GetWorldRect() const {
    RectFrame f;
    if (!RectTransform::ComputeFrame(GetGameObject(), f)) return {};
    return f.ScreenRect();
}

void Graphic::SetAnimatedFloat(std::string_view name, float value) {
    // Other names are ignored here, while GetAnimatedFloat reports them by returning false.
    if (name == "alpha") color.a = value;
}

bool Graphic::GetAnimatedFloat(std::string_view name, float& value) const {
    if (name != "alpha") return false;
    value = color.a;
    return true;
}

}  // namespace Engine::UI
