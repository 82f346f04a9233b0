/*
 * Turns a camera's pose into view and projection matrices, maps points between the world and the
 * screen, and derives three-band sky gradients from one colour or a material. Both screen mappings
 * go through ViewMatrix, so they ignore scale in the camera's transform in the same way, and both
 * work within the viewport rectangle. The sky builders chain: a material's colour passes through
 * the calming step, which hands over to the plain gradient when calm is zero.
 */
#include "engine/Render/RenderTypes.h"

#include <algorithm>
#include <cmath>

#include "engine/Render/Material.h"

namespace Engine {

namespace {
Vector3 Column(const Matrix4x4& m, int c) { return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]}; }

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
}  // namespace

CameraView CameraView::FromPose(Vector3 position, Quaternion rotation) {
    CameraView view;
    view.world = Matrix4x4::TRS(position, rotation, Vector3::One());
    return view;
}

Vector3 CameraView::Forward() const { return Column(world, 2).Normalized(); }

Matrix4x4 CameraView::ViewMatrix() const {
    // Rebuild an orthonormal basis so a scaled parent does not scale the view.
    Vector3 forward = Column(world, 2).Normalized();
    Vector3 up = Column(world, 1);
    Vector3 right = Vector3::Cross(up, forward).Normalized();
    // When up and forward are parallel, or up is zero, the cross product has no length; the
    // transform's own X axis then stands in. A unit vector has squared length 1, so 0.5 tells the
    // two cases apart.
    if (right.SqrMagnitude() < 0.5f) right = Column(world, 0).Normalized();
    up = Vector3::Cross(forward, right);
    Vector3 p = Position();
    Matrix4x4 v;
    // Rows of the view rotation are the camera axes; translation is -R^T p.
    v.At(0, 0) = right.x;   v.At(0, 1) = right.y;   v.At(0, 2) = right.z;   v.At(0, 3) = -Vector3::Dot(right, p);
    v.At(1, 0) = up.x;      v.At(1, 1) = up.y;      v.At(1, 2) = up.z;      v.At(1, 3) = -Vector3::Dot(up, p);
    v.At(2, 0) = forward.x; v.At(2, 1) = forward.y; v.At(2, 2) = forward.z; v.At(2, 3) = -Vector3::Dot(forward, p);
    return v;
}

Matrix4x4 CameraView::ProjectionMatrix(float aspect) const {
    // Keeps the depth range from collapsing, which the projection would divide by: near 0.3 with
    // far 0.1 gives far 0.301.
    float nearZ = nearClip > 1e-4f ? nearClip : 1e-4f;
    float farZ = farClip > nearZ + 1e-3f ? farClip : nearZ + 1e-3f;
    return Matrix4x4::Perspective(fieldOfView, aspect > 0 ? aspect : 1.0f, nearZ, farZ);
}

Vector3 CameraView::WorldToScreenPoint(Vector3 worldPoint, float screenW, float screenH) const {
    float vw = screenW * viewportWidth, vh = screenH * viewportHeight;
    Vector3 viewPoint = ViewMatrix().MultiplyPoint3x4(worldPoint);
    Vector4 clip = ProjectionMatrix(vh > 0 ? vw / vh : 1.0f) * Vector4{viewPoint.x, viewPoint.y, viewPoint.z, 1.0f};
    // A point level with the camera has w near 0; the floor keeps the division finite.
    float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    float nx = clip.x / w, ny = clip.y / w;
    return {screenW * viewportX + (nx * 0.5f + 0.5f) * vw, screenH * viewportY + (ny * 0.5f + 0.5f) * vh, viewPoint.z};
}

Ray CameraView::ScreenPointToRay(Vector2 screenPoint, float screenW, float screenH) const {
    float vw = screenW * viewportWidth, vh = screenH * viewportHeight;
    float nx = vw > 0 ? (screenPoint.x - screenW * viewportX) / vw * 2.0f - 1.0f : 0.0f;
    float ny = vh > 0 ? (screenPoint.y - screenH * viewportY) / vh * 2.0f - 1.0f : 0.0f;
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    float aspect = vh > 0 ? vw / vh : 1.0f;
    // The point on the plane one unit ahead: with a 60 degree field of view the top edge has ny =
    // 1 and y = tan 30 = 0.577.
    Vector3 viewDir{nx * t * aspect, ny * t, 1.0f};
    Matrix4x4 toWorld = ViewMatrix().Inverse();
    return {Position(), toWorld.MultiplyVector(viewDir).Normalized()};
}

SkyColors SkyColors::FromColor(Color sky) {
    SkyColors s;
    s.zenith = WithAlpha(Color::Lerp(sky, sky * sky, 0.25f), 1.0f);
    s.horizon = WithAlpha(Color::Lerp(sky, Color::White(), 0.45f), 1.0f);
    s.ground = WithAlpha(Color::Lerp(sky, Color{0.5f, 0.5f, 0.5f, 1.0f}, 0.5f) * 0.6f, 1.0f);
    return s;
}

SkyColors SkyColors::Calmed(Color sky, float calm) {
    calm = std::clamp(calm, 0.0f, 1.0f);
    if (calm <= 0) return FromColor(sky);
    // Saturation and value of the colour, then the same hue quieter and darker.
    const float high = std::max({sky.r, sky.g, sky.b}), low = std::min({sky.r, sky.g, sky.b});
    const float value = high, saturation = high > 0 ? (high - low) / high : 0.0f;
    const float keptSaturation = saturation * (1.0f - 0.65f * calm);
    // Full calm takes value 1 to 0.18 and keeps 35% of the saturation, so (0.2, 0.5, 1) becomes
    // about (0.13, 0.149, 0.18).
    const float newValue = value + (0.06f + 0.12f * value - value) * calm;
    auto channel = [&](float c) {
        const float share = high > low ? (c - low) / (high - low) : 0.0f;  // 0 at the lowest channel, 1 at the highest
        return newValue * (1.0f - keptSaturation * (1.0f - share));
    };
    const Color quiet{channel(sky.r), channel(sky.g), channel(sky.b), 1.0f};
    SkyColors s;
    s.zenith = quiet;
    // A night horizon glows a little (distant town light) instead of turning white.
    s.horizon = WithAlpha(Color::Lerp(quiet, Color{0.42f, 0.40f, 0.44f, 1.0f}, 0.35f + 0.25f * (1.0f - calm)), 1.0f);
    s.ground = WithAlpha(quiet * 0.45f, 1.0f);
    return s;
}

SkyColors SkyColors::FromMaterial(const Material& material) {
    SkyColors s = Calmed(material.GetColor("_Color1"), material.GetFloat("_Calm"));
    // Replaces the horizon after calming, so apart from its alpha this colour is used as given,
    // whatever "_Calm" says.
    if (material.HasColor("_Color2")) s.horizon = WithAlpha(material.GetColor("_Color2"), 1.0f);
    return s;
}

}  // namespace Engine
