#pragma once
// Draws one frame: every camera's view of the submitted meshes over the sky, then the
// interface on top. The component layer fills it during the render phase:
//
//   renderer.BeginFrame(window.DrawableWidth(), window.DrawableHeight());
//   renderer.SetLight(...); renderer.SetSky(...);      // kept until changed
//   renderer.AddLocalLight(lamp);                      // any number; the nearest few light
//   renderer.AddCamera(view);                          // drawn in the order added
//   renderer.Submit(mesh, model, material, layer);     // any number
//   renderer.Interface().DrawImage(...);               // screen-space, in order
//   renderer.EndFrame();                               // draws (if there is a device)
//   renderer.SaveScreenshot("shot.png");               // optional, before the swap
//   window.Swap();
//
// Without a device (headless, or Initialize not called) everything is accepted and dropped at
// EndFrame, so the same code runs in tests. Meshes, materials, textures and fonts given during
// a frame must stay alive until EndFrame returns.
//
// A light with a shadow strength above 0 draws a shadow map first (the opaque submissions on the
// layers of the last camera that clears the screen, around that camera); without a device
// nothing of it runs.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Draw2D/SpriteBatch.h"
#include "engine/Render/Internal/RenderQueue.h"
#include "engine/Render/Internal/ShadowView.h"
#include "engine/Render/RenderTypes.h"

namespace Engine {

class GraphicsDevice;
class Material;
class Mesh;

class Renderer {
public:
    // Local lights one camera's view is lit by: those nearest to it.
    static constexpr size_t MaxLocalLights = 8;
    // Metres in front of the camera that the shadow map covers, and its size in texels.
    static constexpr float ShadowDistance = 40.0f;
    static constexpr int ShadowResolution = 1024;

    Renderer();
    // Releases the device (the GL context must still be current if one was initialised).
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Creates the GPU side on the OpenGL 3.3 context current on this thread (a Window that
    // HasContext()). False, with the reason logged, when there is none or it is unusable.
    bool Initialize();
    // Drops the GPU side; the renderer goes on accepting frames without drawing them.
    void Shutdown();
    bool HasDevice() const { return device != nullptr; }
    // The GPU side, null without one (tests read its resource counts).
    const GraphicsDevice* Device() const { return device.get(); }
    // "4.5 (Core Profile) Mesa ... | llvmpipe ..." of the device; empty without one.
    std::string DeviceDescription() const;

    // Starts a frame for a drawable of width x height pixels: cameras, submissions and the
    // interface of the previous frame are forgotten. Light, fog and sky are kept.
    void BeginFrame(int width, int height);
    // The drawable size given to BeginFrame.
    int Width() const { return width; }
    int Height() const { return height; }

    // Adds a camera; cameras draw in the order added (a later one over an earlier one).
    void AddCamera(const CameraView& camera);
    // The cameras added this frame, in drawing order.
    std::span<const CameraView> Cameras() const { return cameras; }
    // The frame's directional light, fog and sky; each stays until set again.
    void SetLight(const DirectionalLight& l) { light = l; }
    const DirectionalLight& Light() const { return light; }
    void SetFog(const FogSettings& f) { fog = f; }
    const FogSettings& Fog() const { return fog; }
    void SetSky(const SkyColors& s) { sky = s; }
    const SkyColors& Sky() const { return sky; }
    // Adds a local light for this frame (forgotten at BeginFrame).
    void AddLocalLight(const LocalLight& l) { localLights.push_back(l); }
    std::span<const LocalLight> LocalLights() const { return localLights; }
    // The local lights that light `camera`: up to MaxLocalLights of this frame's, nearest first
    // (by the distance from the camera to the edge of their range). Returns how many it wrote.
    size_t PickLocalLights(const CameraView& camera, std::array<LocalLight, MaxLocalLights>& out) const;

    // Draws mesh with the model (local to world) matrix and material, for cameras whose culling
    // mask has `layer`.
    void Submit(const Mesh& mesh, const Matrix4x4& model, const Material& material, uint32_t layer = 0);
    // This frame's submissions (tests, or a component that submits in bulk).
    RenderQueue& Queue() { return queue; }
    // The interface of this frame, drawn over every camera in submission order.
    SpriteBatch& Interface() { return ui; }

    // Draws the frame into the back buffer (nothing without a device) and fills Stats().
    void EndFrame();
    // Counts of the last EndFrame; all zero without a device.
    const RenderStats& Stats() const { return stats; }

    // The back buffer after EndFrame and before the swap: RGBA8, opaque, bottom row first.
    // False without a device.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& outWidth, int& outHeight);
    // ReadPixels written as a PNG at path; false without a device or if the file cannot be written.
    bool SaveScreenshot(const std::string& path);

private:
    std::unique_ptr<GraphicsDevice> device;
    int width = 0, height = 0;
    std::vector<CameraView> cameras;
    DirectionalLight light;
    FogSettings fog;
    SkyColors sky;
    std::vector<LocalLight> localLights;
    std::array<LocalLight, MaxLocalLights> picked;
    RenderQueue queue;
    SpriteBatch ui;
    RenderStats stats;
    std::vector<uint8_t> readback;
};

}  // namespace Engine
