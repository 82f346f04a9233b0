#pragma once
// The GPU side of the renderer on an OpenGL 3.3 core context. Used by Renderer; the frame's
// scene and interface data come in as device-independent structures, so no GL type leaks out.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Render/RenderTypes.h"

namespace Engine {

class RenderQueue;
class SpriteBatch;
struct ShadowView;

// One camera's share of the frame, with its viewport in pixels (bottom-left origin).
struct ScenePass {
    const CameraView* camera = nullptr;
    int viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;
    const DirectionalLight* light = nullptr;
    const FogSettings* fog = nullptr;
    const SkyColors* sky = nullptr;
    // Prepared for this camera (RenderQueue::Prepare).
    const RenderQueue* queue = nullptr;
    // The frame's shadow map (drawn by DrawShadowMap this frame); null: no shadows.
    const ShadowView* shadow = nullptr;
    // The local lights of this view, at most Renderer::MaxLocalLights.
    std::span<const LocalLight> localLights;
};

class GraphicsDevice {
public:
    // A device on the context current on this thread; null (reason logged) if there is none,
    // it lacks OpenGL 3.3 entry points or a shader does not build.
    static std::unique_ptr<GraphicsDevice> Create();
    // Frees every GPU copy; the context must still be current.
    ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // Frees the copies of destroyed meshes and textures and clears the drawable to black.
    void BeginFrame(int width, int height, RenderStats& stats);
    // Draws the depth of the queue's casters (RenderQueue::PrepareCasters) as seen by `view` into
    // the shadow map, a square of `resolution` texels made on first use; the back buffer's
    // viewport and framebuffer are put back afterwards. False (logged once) when the driver
    // cannot render into a depth texture: the frame is then drawn without shadows.
    bool DrawShadowMap(const ShadowView& view, int resolution, const RenderQueue& queue, RenderStats& stats);
    // Clears as the camera asks and draws its opaque then transparent items.
    void DrawScene(const ScenePass& pass, RenderStats& stats);
    // Draws the interface batches over everything, in order.
    void DrawInterface(const SpriteBatch& batch, int width, int height, RenderStats& stats);
    // The back buffer as RGBA8, alpha forced opaque, bottom row first.
    bool ReadPixels(int width, int height, std::vector<uint8_t>& out);

    // GL version and renderer strings.
    const std::string& Description() const;
    // GPU copies alive (tests: released meshes really go).
    size_t LiveMeshes() const;
    size_t LiveTextures() const;

private:
    struct Impl;
    explicit GraphicsDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

}  // namespace Engine
