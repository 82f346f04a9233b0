#include "engine/Render/Internal/ShadowView.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// How far behind the covered sphere, towards the light, casters still count: walls and lamps
// outside the view can throw their shadows into it.
constexpr float CasterReach = 30.0f;

void SetRow(Matrix4x4& m, int row, Vector3 axis, float scale, float offset) {
    m.At(row, 0) = axis.x * scale;
    m.At(row, 1) = axis.y * scale;
    m.At(row, 2) = axis.z * scale;
    m.At(row, 3) = offset;
}
}  // namespace

ShadowView FitShadowView(Vector3 lightDirection, const CameraView& camera, float distance, int resolution) {
    Vector3 forward = lightDirection.SqrMagnitude() > 1e-12f ? lightDirection.Normalized() : Vector3{0, -1, 0};
    // A light straight up or down has no horizon to take "up" from; any other axis will do.
    const Vector3 reference = std::fabs(forward.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    const Vector3 right = Vector3::Cross(reference, forward).Normalized();
    const Vector3 up = Vector3::Cross(forward, right);

    const float radius = std::max(distance, 1.0f) * 0.5f;
    const Vector3 centre = camera.Position() + camera.Forward() * radius;
    ShadowView view;
    view.texelSize = 2.0f * radius / static_cast<float>(std::max(resolution, 1));
    const float cx = std::floor(Vector3::Dot(right, centre) / view.texelSize) * view.texelSize;
    const float cy = std::floor(Vector3::Dot(up, centre) / view.texelSize) * view.texelSize;
    const float cz = Vector3::Dot(forward, centre);
    const float nearZ = cz - radius - CasterReach, farZ = cz + radius;

    Matrix4x4& m = view.viewProjection;
    SetRow(m, 0, right, 1.0f / radius, -cx / radius);
    SetRow(m, 1, up, 1.0f / radius, -cy / radius);
    SetRow(m, 2, forward, 2.0f / (farZ - nearZ), -2.0f * nearZ / (farZ - nearZ) - 1.0f);
    SetRow(m, 3, {0, 0, 0}, 0, 1);

    view.lookup = m;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) view.lookup.At(row, col) = 0.5f * m.At(row, col) + (col == 3 ? 0.5f : 0.0f);
    return view;
}

}  // namespace Engine
