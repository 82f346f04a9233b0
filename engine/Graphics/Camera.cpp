/*
 * Keeps a static list of enabled cameras and turns one camera's fields and pose into the
 * CameraView the renderer takes. OnEnable and OnDisable maintain the list that Main and AllCameras
 * read. Both screen conversions build a fresh View, so they use the same widened field of view as
 * drawing does.
 */
#include "engine/Graphics/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/Content/JsonCodec.h"
#include "engine/Graphics/Screen.h"
#include "engine/Scene/GameObject.h"

namespace Engine {

namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

void Camera::DescribeFields(FieldList<Camera>& f) {
    f.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("minimumAspect", &Camera::minimumAspect);
}

Camera* Camera::Main() {
    // The list is in enable order, so a camera disabled and enabled again moves behind the other
    // tagged ones.
    for (Camera* c : Registry())
        if (c->GetGameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::AllCameras() { return Registry(); }

void Camera::OnEnable() { Registry().push_back(this); }

void Camera::OnDisable() { std::erase(Registry(), this); }

void Camera::ResetRegistry() { Registry().clear(); }

CameraView Camera::View() const {
    CameraView view;
    view.world = GetTransform().LocalToWorldMatrix();
    view.fieldOfView = EffectiveFieldOfView();
    view.nearClip = nearClipPlane;
    view.farClip = farClipPlane;
    view.clear = clearFlags;
    view.background = backgroundColor;
    view.cullingMask = CullingMask();
    return view;
}

float Camera::Aspect() const { return Screen::Aspect(); }

float Camera::EffectiveFieldOfView() const {
    const float aspect = Aspect();
    if (minimumAspect <= 0 || aspect >= minimumAspect) return fieldOfView;
    // Half the view height at distance 1, scaled up as the screen narrows. With fieldOfView 60,
    // minimumAspect 1 and aspect 0.5, tan(30°) = 0.577 doubles to 1.155, giving about 98 degrees.
    // The 179 cap stays below 180, where the tangent has no finite value.
    const float halfHeight = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f) * minimumAspect / aspect;
    return std::min(2.0f * std::atan(halfHeight) * Mathf::Rad2Deg, 179.0f);
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    return View().WorldToScreenPoint(worldPoint, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
    return View().ScreenPointToRay(screenPoint, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

}  // namespace Engine
