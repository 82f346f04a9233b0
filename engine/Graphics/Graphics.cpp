/*
 * Runs the window, the renderer and the drawing of each frame from one static State. Install
 * resets that state, opens the window unless headless, and hooks PumpInput and RenderFrame into
 * the frame phases; Uninstall undoes this in reverse dependency order. RenderFrame has BuildFrame
 * gather lights, cameras and meshes from the component registries, then draws the overlays, ends
 * the frame and swaps. Requests such as a screenshot or an input source are only stored in the
 * state, and the next hook to run acts on them.
 */
#include "engine/Graphics/Graphics.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/Content/TypeRegistry.h"
#include "engine/Core/EngineLoop.h"
#include "engine/Core/FrameHooks.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Graphics/Camera.h"
#include "engine/Graphics/Light.h"
#include "engine/Graphics/MeshFilter.h"
#include "engine/Graphics/MeshRenderer.h"
#include "engine/Graphics/RenderSettings.h"
#include "engine/Graphics/Screen.h"
#include "engine/Input/Input.h"
#include "engine/Platform/Application.h"
#include "engine/Render/Internal/Renderer.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"

namespace Engine {

namespace {
struct OverlayEntry {
    int id;
    int order;
    Graphics::Overlay fn;
};

struct State {
    WindowSettings windowSettings;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::vector<OverlayEntry> overlays;
    int lastOverlayId = 0;
    std::vector<Camera*> cameras;  // scratch, sorted by depth each frame
    std::string screenshotPath;
    bool screenshotPending = false;
    std::string lastScreenshot;
    long renderedFrames = 0;
    // FrameHooks ids from Install, kept so Uninstall can remove exactly these hooks.
    std::vector<int> hooks;
    std::function<void(const InputEvent&)> inputTap;
    std::function<void()> inputSource;
};
State& S() {
    static State s;
    return s;
}

// BeginFrame comes first on every path, even without a window, so input fed afterwards belongs to
// the new frame.
void PumpInput(float) {
    auto& s = S();
    Input::BeginFrame();
    if (s.inputSource) {
        // The window is still pumped while a source is set, but only its quit request is used;
        // pause changes and the drawable size are left to the source.
        if (s.window && s.window->PumpEvents(false).quitRequested) Application::Quit();
        s.inputSource();
        return;
    }
    if (!s.window) return;
    // The tap is set only around the pump, so it sees the window's events and not input fed to
    // Input at other times. The pointer refers into the state, hence the reset to null right
    // after.
    Input::SetTap(s.inputTap ? &s.inputTap : nullptr);
    WindowEvents events = s.window->PumpEvents();
    Input::SetTap(nullptr);
    if (events.quitRequested) Application::Quit();
    if (events.pauseChanged) EngineLoop::NotifyApplicationPause(events.paused);
    Screen::SetWindowSize(s.window->DrawableWidth(), s.window->DrawableHeight());
}

void CaptureScreenshot(Renderer& renderer) {
    auto& s = S();
    if (!s.screenshotPending) return;
    // Cleared before the attempt, so a failed write is reported once instead of being retried
    // every frame.
    s.screenshotPending = false;
    if (renderer.SaveScreenshot(s.screenshotPath)) {
        s.lastScreenshot = s.screenshotPath;
        Log::Info("Graphics: screenshot written to ", s.screenshotPath);
    } else {
        Log::Warning("Graphics: screenshot '", s.screenshotPath, "' could not be written");
    }
}

// The order matters: overlays go into the batch before EndFrame finishes the frame, and the
// screenshot is taken before Swap, after which the back buffer's contents are no longer defined.
void RenderFrame(float) {
    auto& s = S();
    if (!s.window || !s.renderer) return;
    Graphics::BuildFrame(*s.renderer, s.window->DrawableWidth(), s.window->DrawableHeight());
    Graphics::DrawOverlays(s.renderer->Interface());
    s.renderer->EndFrame();
    ++s.renderedFrames;
    CaptureScreenshot(*s.renderer);
    s.window->Swap();
}

void InstallFromRuntime(const RuntimeOptions& options) {
    TypeRegistry::RegisterComponent<Camera>("Camera");
    TypeRegistry::RegisterComponent<Light>("Light");
    TypeRegistry::RegisterComponent<MeshFilter>("MeshFilter");
    TypeRegistry::RegisterComponent<MeshRenderer>("MeshRenderer");
    Graphics::Install(options.engine.headless);
}
}  // namespace

const Subsystem GraphicsSubsystem{"Graphics", &InstallFromRuntime, &Graphics::Uninstall};

void Graphics::SetWindowSettings(const WindowSettings& settings) { S().windowSettings = settings; }
const WindowSettings& Graphics::GetWindowSettings() { return S().windowSettings; }
Window* Graphics::ActiveWindow() { return S().window.get(); }
Renderer* Graphics::ActiveRenderer() { return S().renderer.get(); }

void Graphics::BuildFrame(Renderer& renderer, int width, int height) {
    auto& s = S();
    renderer.BeginFrame(width, height);

    Light* sun = Light::Sun();
    if (sun) {
        renderer.SetLight(sun->Describe(RenderSettings::AmbientLight()));
    } else {
        // Without a sun the renderer is still given a light, with zero intensity, so only the
        // ambient term counts and no sun from an earlier frame can remain.
        DirectionalLight ambientOnly;
        ambientOnly.intensity = 0;
        ambientOnly.ambient = RenderSettings::AmbientLight();
        renderer.SetLight(ambientOnly);
    }
    for (Light* l : Light::All())
        if (l->Type() != LightType::Directional) renderer.AddLocalLight(l->DescribeLocal());
    renderer.SetSky(RenderSettings::Sky());
    renderer.SetFog(RenderSettings::Fog());

    // Insertion sort by depth: stable like the enable order it starts from, and unlike
    // std::stable_sort it needs no temporary buffer every frame.
    s.cameras.assign(Camera::AllCameras().begin(), Camera::AllCameras().end());
    for (size_t i = 1; i < s.cameras.size(); ++i) {
        Camera* c = s.cameras[i];
        size_t j = i;
        // The strict comparison leaves equal depths in enable order. Depths 0, 2, 1 become 0, 1,
        // 2: the camera at 1 moves left past 2 and stops at 0.
        for (; j > 0 && s.cameras[j - 1]->Depth() > c->Depth(); --j) s.cameras[j] = s.cameras[j - 1];
        s.cameras[j] = c;
    }
    // Every camera covers the whole screen, so one that clears the colour hides all drawn before
    // it: drawing those would be wasted (the menu's camera under the player's during a run).
    size_t first = 0;
    // Finds the last clearing camera. For Sky, DepthOnly, SolidColor, DepthOnly it ends at index
    // 2, so the last two are drawn. If none clears the colour, it stays 0 and all are drawn.
    for (size_t i = 0; i < s.cameras.size(); ++i) {
        const CameraClear clear = s.cameras[i]->ClearFlags();
        if (clear == CameraClear::Sky || clear == CameraClear::SolidColor) first = i;
    }
    for (size_t i = first; i < s.cameras.size(); ++i) renderer.AddCamera(s.cameras[i]->View());

    for (MeshRenderer* r : MeshRenderer::AllRenderers()) {
        const Mesh* mesh = r->GetMesh();
        if (!mesh) continue;
        GameObject& go = r->GetGameObject();
        renderer.Submit(*mesh, go.GetTransform().LocalToWorldMatrix(), r->DrawnMaterial(), static_cast<uint32_t>(go.Layer()));
    }
}

int Graphics::AddOverlay(int order, Overlay overlay) {
    auto& s = S();
    OverlayEntry e{++s.lastOverlayId, order, std::move(overlay)};
    // upper_bound finds the place after entries of equal order, so overlays sharing an order draw
    // in the order they were added. Adding order 0 to orders 0, 0, 5 inserts at index 2.
    auto at = std::upper_bound(s.overlays.begin(), s.overlays.end(), order, [](int o, const OverlayEntry& x) { return o < x.order; });
    s.overlays.insert(at, std::move(e));
    return s.lastOverlayId;
}

void Graphics::RemoveOverlay(int id) {
    std::erase_if(S().overlays, [id](const OverlayEntry& e) { return e.id == id; });
}

void Graphics::DrawOverlays(SpriteBatch& batch) {
    // Walks the live list, so an overlay must not add or remove overlays while it is being drawn.
    for (const OverlayEntry& e : S().overlays) e.fn(batch);
}

void Graphics::RequestScreenshot(const std::string& path) {
    S().screenshotPath = path;
    S().screenshotPending = true;
}

bool Graphics::ScreenshotPending() { return S().screenshotPending; }
const std::string& Graphics::LastScreenshot() { return S().lastScreenshot; }
long Graphics::RenderedFrames() { return S().renderedFrames; }

void Graphics::SetInputTap(std::function<void(const InputEvent&)> tap) { S().inputTap = std::move(tap); }
void Graphics::SetInputSource(std::function<void()> source) { S().inputSource = std::move(source); }

bool Graphics::PushFinger(int64_t finger, Vector2 p, bool down, bool up) {
    Window* window = S().window.get();
    return window && window->PushFinger(finger, p.x, p.y, down, up);
}

void Graphics::Install(bool headless) {
    // Window settings and overlays may be set before the engine starts, so they are carried across
    // the reset. The id counter goes with them, or a new overlay could receive an id that is
    // already in use. Everything else is dropped, including an input tap, an input source or a
    // screenshot request made earlier.
    auto& s = S();
    WindowSettings settings = s.windowSettings;
    std::vector<OverlayEntry> overlays = std::move(s.overlays);
    int lastOverlayId = s.lastOverlayId;
    s = State{};
    s.windowSettings = settings;
    s.overlays = std::move(overlays);
    s.lastOverlayId = lastOverlayId;

    Input::Reset();
    Screen::Reset();
    RenderSettings::Install();
    Resources::RegisterLoader<MaterialAsset>(&MaterialAsset::Load);

    if (!headless && !settings.headless) {
        auto window = std::make_unique<Window>();
        if (window->Open(settings)) {
            s.window = std::move(window);
            s.renderer = std::make_unique<Renderer>();
            // Window and renderer are both kept when this fails, so input still works and
            // RenderFrame still runs its steps.
            if (!s.window->HasContext() || !s.renderer->Initialize())
                Log::Error("Graphics: the window has no usable OpenGL context; frames will not be drawn");
            else
                Log::Machine("Graphics: ", s.renderer->DeviceDescription(), " on '", s.window->VideoDriver(), "'");
            Screen::SetWindowSize(s.window->DrawableWidth(), s.window->DrawableHeight());
        } else {
            Log::Error("Graphics: no window could be opened; running without drawing");
        }
    }
    // Hooked in headless runs too: PumpInput still begins each input frame, while RenderFrame
    // returns at once without a window.
    s.hooks.push_back(FrameHooks::Add(FramePhase::Input, PumpInput));
    s.hooks.push_back(FrameHooks::Add(FramePhase::Render, RenderFrame));
}

void Graphics::Uninstall() {
    auto& s = S();
    // The hooks go first, so no frame callback can run against a state that is being taken apart.
    for (int id : s.hooks) FrameHooks::Remove(id);
    if (s.screenshotPending)
        Log::Warning("Graphics: screenshot '", s.screenshotPath, "' was not written: no frame was rendered");
    // The renderer's GPU copies go while the window's context is still current.
    if (s.renderer) s.renderer->Shutdown();
    s.renderer.reset();
    if (s.window) s.window->Close();
    s.window.reset();
    Camera::ResetRegistry();
    Light::ResetRegistry();
    MeshRenderer::ResetRegistry();
    RenderSettings::Uninstall();
    Screen::Reset();
    Input::Reset();
    // Unlike the reset in Install, this one also drops the window settings and overlays, so they
    // must be set again before another start.
    s = State{};
}

}  // namespace Engine
