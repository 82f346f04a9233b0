/*
 * Collects the frame's draws and turns them into index lists into items. Submit fills items;
 * Prepare then culls and sorts them for one camera, and PrepareCasters separately picks shadow
 * casters for a light. Both test bounding spheres against planes taken from a clip matrix. Indices
 * refer to the current submissions, so the lists lose their meaning once Clear has run.
 */
#include "engine/Render/Internal/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"

namespace Engine {

namespace {
struct Plane {
    Vector3 normal;
    float d;
};

// The six frustum planes of a clip matrix (pointing inwards), from its rows.
void FrustumPlanes(const Matrix4x4& clip, Plane (&planes)[6]) {
    // A point is inside when -w <= x, y, z <= w in clip space. Each bound becomes a plane made
    // from row 3 plus or minus another row: x >= -w gives r3 + r0, and x <= w gives r3 - r0.
    auto row = [&](int r) { return Vector4{clip.At(r, 0), clip.At(r, 1), clip.At(r, 2), clip.At(r, 3)}; };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vector4 combos[6] = {
        {r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
        {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
        {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w},
    };
    for (int i = 0; i < 6; ++i) {
        Vector3 n{combos[i].x, combos[i].y, combos[i].z};
        float m = n.Magnitude();
        // Dividing by the normal's length turns plane results into world distances, which Touches
        // compares with a radius. A zero normal becomes a plane whose distance is 1 everywhere, so
        // it rejects nothing.
        planes[i] = m > 0 ? Plane{n / m, combos[i].w / m} : Plane{{0, 0, 0}, 1};
    }
}

float MaxAxisScale(const Matrix4x4& m) {
    // Columns are stored one after another, four floats each, and the first three hold the
    // transformed axes. A scale of (1, 3, 2) gives 3.
    auto len = [&](int c) { return Vector3{m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]}.Magnitude(); };
    return std::max({len(0), len(1), len(2)});
}

// The item's bounding sphere lies at least partly inside the planes.
bool Touches(const DrawItem& item, const Plane (&planes)[6], Vector3& centre) {
    const Bounds& b = item.mesh->GetBounds();
    centre = item.model.MultiplyPoint3x4(b.Center());
    // The largest axis scale makes the sphere cover the mesh under uneven scaling, at the price of
    // being too big along the other axes.
    const float radius = b.Extents().Magnitude() * MaxAxisScale(item.model);
    // A sphere is dropped only when wholly behind one plane: with radius 2, a distance of -1.5
    // stays and -2.5 goes. One near a frustum corner can pass although it is outside.
    for (const Plane& p : planes)
        if (Vector3::Dot(p.normal, centre) + p.d < -radius) return false;
    return true;
}
}  // namespace

void RenderQueue::Clear() {
    items.clear();
    opaque.clear();
    transparent.clear();
    casters.clear();
    culled = 0;
}

void RenderQueue::Submit(const Mesh& mesh, const Matrix4x4& model, const Material& material, uint32_t layer) {
    if (material.Shading() == MaterialShading::Sky || mesh.TriangleCount() == 0) return;
    // Masking keeps the later 1u << layer shifts below 32 bits; layer 33 would wrap to 1. Only the
    // addresses of mesh and material are stored.
    items.push_back({&mesh, &material, model, layer & 31u});
}

void RenderQueue::Prepare(const CameraView& camera, float aspect) {
    opaqueKeys.clear();
    transparentKeys.clear();
    culled = 0;
    Plane planes[6];
    FrustumPlanes(camera.ProjectionMatrix(aspect) * camera.ViewMatrix(), planes);
    Vector3 eye = camera.Position(), forward = camera.Forward();

    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        // Checked before the frustum, so items on layers the camera ignores do not add to culled.
        if (!(camera.cullingMask & (1u << item.layer))) continue;
        Vector3 centre;
        if (!Touches(item, planes, centre)) {
            ++culled;
            continue;
        }
        // Depth is measured along the view direction from the sphere's centre, not as
        // straight-line distance to the eye.
        float depth = Vector3::Dot(centre - eye, forward);
        auto index = static_cast<uint32_t>(i);
        if (item.material->IsTransparent()) transparentKeys.push_back({depth, index});
        else opaqueKeys.push_back({depth, index});
    }
    // Ties fall back to submission order, so equal depths do not flicker between frames
    // (std::sort with a total order: stable_sort would allocate a buffer every frame).
    std::sort(opaqueKeys.begin(), opaqueKeys.end(), [](const Keyed& a, const Keyed& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.index < b.index;
    });
    std::sort(transparentKeys.begin(), transparentKeys.end(), [](const Keyed& a, const Keyed& b) {
        // Depths 5, 2, 5 for items 0, 1, 2 give the order 0, 2, 1 here and 1, 0, 2 in the opaque
        // sort.
        return a.depth != b.depth ? a.depth > b.depth : a.index < b.index;
    });
    opaque.clear();
    transparent.clear();
    for (const Keyed& k : opaqueKeys) opaque.push_back(k.index);
    for (const Keyed& k : transparentKeys) transparent.push_back(k.index);
}

void RenderQueue::PrepareCasters(const Matrix4x4& lightClip, uint32_t layers) {
    casters.clear();
    Plane planes[6];
    FrustumPlanes(lightClip, planes);
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        Vector3 centre;
        // The cheap layer and material tests come first, so the sphere test runs only for possible
        // casters. culled and the camera's lists stay untouched.
        if ((layers & (1u << item.layer)) && !item.material->IsTransparent() && Touches(item, planes, centre))
            casters.push_back(static_cast<uint32_t>(i));
    }
}

}  // namespace Engine
