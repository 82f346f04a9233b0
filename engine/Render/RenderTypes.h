#pragma once
// The value types the scene renderer and its users share: cameras and rays, the directional
// light, fog, the sky gradient and the cost of a frame.
#include <cstdint>

#include "engine/Math/Color.h"
#include "engine/Math/Matrix4x4.h"
#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector.h"

namespace Engine {

class Material;

// What a camera draws behind the scene.
enum class CameraClear {
    Sky,         // the sky gradient of the frame
    SolidColor,  // the camera's background colour
    DepthOnly,   // keeps what earlier cameras drew (an overlay camera, e.g. first-person arms)
    Nothing      // keeps colour and depth
};

// A ray in world space; direction is unit length.
struct Ray {
    Vector3 origin;
    Vector3 direction;
};

// One camera of the frame. The view space is left-handed: +Z forward, +Y up, +X right.
struct CameraView {
    // The camera's world transform; only position and rotation count (scale is removed).
    Matrix4x4 world = Matrix4x4::Identity();
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    CameraClear clear = CameraClear::Sky;
    Color background{0.19f, 0.30f, 0.47f, 1.0f};
    // Layers (bit per layer 0..31) whose submissions this camera draws.
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Normalised viewport: x, y from the bottom-left, width, height in [0, 1].
    float viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;

    // A camera at `position` looking along rotation * +Z.
    static CameraView FromPose(Vector3 position, Quaternion rotation);
    Vector3 Position() const { return {world.m[12], world.m[13], world.m[14]}; }
    // Unit forward (+Z of the camera) in world space.
    Vector3 Forward() const;
    // World to view space: the inverse of the camera's rigid transform.
    Matrix4x4 ViewMatrix() const;
    // View to clip space for the given width / height.
    Matrix4x4 ProjectionMatrix(float aspect) const;
    // A world point in screen pixels (bottom-left origin) of a screenW x screenH screen; z is the
    // distance in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 worldPoint, float screenW, float screenH) const;
    // The ray from the camera through a screen pixel (bottom-left origin).
    Ray ScreenPointToRay(Vector2 screenPoint, float screenW, float screenH) const;
};

// The frame's one directional light.
struct DirectionalLight {
    // The way the light travels (the light object's forward); need not be normalised.
    Vector3 direction{0.3f, -0.8f, 0.5f};
    Color color = Color::White();
    float intensity = 1.0f;
    // Ambient light from above; light from below is a darker share of it.
    Color ambient{0.36f, 0.39f, 0.46f, 1.0f};
    // How much of this light opaque surfaces take away from what lies behind them: 0 casts no
    // shadows (and skips the shadow pass), 1 leaves shadowed surfaces to the ambient light only.
    float shadowStrength = 0.0f;
};

// A light at a point of the world, lighting what lies within `range` of it: all round, or in a
// cone along `direction` when `spotAngle` is below 180 degrees (a lamp's pool of light).
struct LocalLight {
    Vector3 position;
    // The way a spot shines; need not be normalised.
    Vector3 direction{0, -1, 0};
    Color color = Color::White();
    float intensity = 1.0f;
    // Metres; the light fades smoothly to nothing there.
    float range = 8.0f;
    // The cone's full angle in degrees; 180 or more shines all round.
    float spotAngle = 180.0f;
};

// Exponential-squared distance fog.
struct FogSettings {
    bool enabled = true;
    // Higher is thicker; at distance 1 / density about 63% of the colour is fog.
    float density = 0.012f;
    // Fog takes the sky's horizon colour, so distant geometry melts into the sky.
    bool colorFromSky = true;
    Color color{0.7f, 0.75f, 0.8f, 1.0f};
};

// The vertical gradient drawn behind the scene.
struct SkyColors {
    Color zenith{0.30f, 0.50f, 0.80f, 1.0f};
    Color horizon{0.70f, 0.80f, 0.92f, 1.0f};
    Color ground{0.35f, 0.38f, 0.42f, 1.0f};

    // A gradient derived from one colour: that colour a little deeper overhead, paler at the
    // horizon, darker below it.
    static SkyColors FromColor(Color sky);
    // The gradient of a night sky tinted by `sky`: `calm` (0 to 1) takes that share of the
    // colour's saturation away and darkens it towards a dusk, so whatever colour it is given the
    // sky stays a quiet one; 0 is FromColor.
    static SkyColors Calmed(Color sky, float calm);
    // From a sky material: "_Color1" overhead, calmed by its number "_Calm" (0 when absent);
    // "_Color2" at the horizon if the material has it, otherwise derived from "_Color1".
    static SkyColors FromMaterial(const Material& material);
};

// What the last frame cost; filled by the renderer when a device draws.
struct RenderStats {
    int drawCalls = 0;      // scene and interface draw calls
    int triangles = 0;      // scene and interface triangles
    int culled = 0;         // submissions outside every camera's frustum
    int uploads = 0;        // meshes and textures (re)uploaded this frame
    int shadowCasters = 0;  // submissions drawn into the shadow map
    int localLights = 0;    // local lights that lit the frame (at most Renderer::MaxLocalLights)
};

}  // namespace Engine
