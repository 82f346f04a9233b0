/*
 * Collects one frame's cameras, lights, mesh submissions and interface, then hands them to the
 * graphics device in a fixed order: shadow map, one scene pass per camera, interface. BeginFrame
 * empties the per-frame lists, later calls fill them, and EndFrame reads them without clearing, so
 * they stay readable until the next BeginFrame. The one render queue is prepared for the shadow
 * casters first and then again for each camera, right before the pass that draws from it.
 */
#include "engine/Render/Internal/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Backend/GraphicsDevice.h"
#include "engine/Core/Log.h"
#include "engine/Render/Screenshot.h"

namespace Engine {

Renderer::Renderer() = default;

// Defined here, where GraphicsDevice is a complete type: the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
Renderer::~Renderer() = default;

bool Renderer::Initialize() {
    device = GraphicsDevice::Create();
    return device != nullptr;
}

void Renderer::Shutdown() { device.reset(); }

std::string Renderer::DeviceDescription() const { return device ? device->Description() : std::string(); }

void Renderer::BeginFrame(int w, int h) {
    // A zero or negative size becomes 1, so Width() and Height() can differ from what was passed
    // in.
    width = std::max(w, 1);
    height = std::max(h, 1);
    cameras.clear();
    localLights.clear();
    queue.Clear();
    ui.Clear();
}

void Renderer::AddCamera(const CameraView& camera) { cameras.push_back(camera); }

void Renderer::Submit(const Mesh& mesh, const Matrix4x4& model, const Material& material, uint32_t layer) {
    queue.Submit(mesh, model, material, layer);
}

size_t Renderer::PickLocalLights(const CameraView& camera, std::array<LocalLight, MaxLocalLights>& out) const {
    // Insertion into a short sorted array: no sort buffer, and most frames hold a handful.
    std::array<float, MaxLocalLights> keys{};
    size_t count = 0;
    const Vector3 eye = camera.Position();
    for (const LocalLight& l : localLights) {
        if (l.range <= 0 || l.intensity <= 0) continue;
        // A light 10 m away with range 4 gets key 6 and sorts behind one 7 m away with range 2,
        // key 5. Inside a light's range the key is 0, and equal keys keep the order the lights
        // were added in.
        const float key = std::max((l.position - eye).Magnitude() - l.range, 0.0f);
        if (count == MaxLocalLights && key >= keys[count - 1]) continue;
        // While there is room the list grows by one; once full, the last slot, which holds the
        // farthest light, is overwritten.
        size_t at = count < MaxLocalLights ? count++ : count - 1;
        for (; at > 0 && keys[at - 1] > key; --at) {
            keys[at] = keys[at - 1];
            out[at] = out[at - 1];
        }
        keys[at] = key;
        out[at] = l;
    }
    return count;
}

void Renderer::EndFrame() {
    stats = {};
    if (!device) return;
    device->BeginFrame(width, height, stats);
    // The shadow map follows the camera whose picture fills the screen (the last one to clear it:
    // the player's), on its layers.
    const CameraView* main = nullptr;
    for (const CameraView& camera : cameras)
        if (camera.clear == CameraClear::Sky || camera.clear == CameraClear::SolidColor) main = &camera;
    ShadowView shadow;
    bool shadows = false;
    if (main && light.shadowStrength > 0 && light.intensity > 0) {
        shadow = FitShadowView(light.direction, *main, ShadowDistance, ShadowResolution);
        queue.PrepareCasters(shadow.viewProjection, main->cullingMask);
        stats.shadowCasters = static_cast<int>(queue.Casters().size());
        // When this returns false, every pass below gets a null shadow.
        shadows = device->DrawShadowMap(shadow, ShadowResolution, queue, stats);
    }
    for (const CameraView& camera : cameras) {
        ScenePass pass;
        pass.camera = &camera;
        pass.viewportX = static_cast<int>(std::lround(camera.viewportX * static_cast<float>(width)));
        pass.viewportY = static_cast<int>(std::lround(camera.viewportY * static_cast<float>(height)));
        // At least one pixel each way, so the aspect ratio below never divides by zero. A viewport
        // width of 0.5 on a 1280 pixel drawable gives 640.
        pass.viewportWidth = std::max(1, static_cast<int>(std::lround(camera.viewportWidth * static_cast<float>(width))));
        pass.viewportHeight = std::max(1, static_cast<int>(std::lround(camera.viewportHeight * static_cast<float>(height))));
        queue.Prepare(camera, static_cast<float>(pass.viewportWidth) / static_cast<float>(pass.viewportHeight));
        stats.culled += static_cast<int>(queue.CulledCount());
        pass.light = &light;
        pass.fog = &fog;
        pass.sky = &sky;
        pass.queue = &queue;
        pass.shadow = shadows ? &shadow : nullptr;
        const size_t lit = PickLocalLights(camera, picked);
        // The span points into `picked`, which the next camera overwrites, so it is good for this
        // pass only.
        pass.localLights = std::span<const LocalLight>(picked.data(), lit);
        // The peak over the cameras, whereas `culled` is a sum.
        stats.localLights = std::max(stats.localLights, static_cast<int>(lit));
        device->DrawScene(pass, stats);
    }
    device->DrawInterface(ui, width, height, stats);
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& outWidth, int& outHeight) {
    // On failure the output sizes are left as they were.
    if (!device || !device->ReadPixels(width, height, rgba)) return false;
    outWidth = width;
    outHeight = height;
    return true;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    if (!ReadPixels(readback, w, h)) {
        Log::Warning("Renderer: no frame to capture for '", path, "' (no graphics device)");
        return false;
    }
    return Screenshot::WritePng(path, w, h, readback, true);
}

}  // namespace Engine
