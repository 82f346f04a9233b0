#pragma once
// Where the main light's shadow map looks. The map covers a sphere of `distance` across in front
// of the camera, seen along the light in an orthographic box that reaches far enough back towards
// the light to catch what stands between the sun and that sphere. The box moves in whole texels
// as the camera moves, so shadow edges keep still instead of crawling from frame to frame.
#include "engine/Math/Matrix4x4.h"
#include "engine/Math/Vector.h"
#include "engine/Render/RenderTypes.h"

namespace Engine {

struct ShadowView {
    // World to the map's clip space ([-1, 1] on every axis inside the box).
    Matrix4x4 viewProjection;
    // World to the map's texture space: x, y the texture coordinates, z the stored depth (0 to 1).
    Matrix4x4 lookup;
    // Metres of world per texel across the map.
    float texelSize = 0;
};

// The shadow box for a light travelling along `lightDirection` (need not be normalised) and the
// camera; `resolution` texels along each side of the square map.
ShadowView FitShadowView(Vector3 lightDirection, const CameraView& camera, float distance, int resolution);

}  // namespace Engine
