#pragma once
// The window and the frame's drawing, as a subsystem of the engine.
//
// With a window (RuntimeOptions engine.headless false) the subsystem opens the game window at
// engine start and closes it at stop. Each frame:
//   Input phase    Input::BeginFrame(), the window's event pump (quit -> Application::Quit(),
//                  minimise/restore -> EngineLoop::NotifyApplicationPause), the screen size
//   Render phase   BuildFrame (cameras, sun, sky, fog, every visible mesh renderer), the
//                  overlays in order (the interface), EndFrame, a requested screenshot, swap
// Headless there is no window and no drawing; Input::BeginFrame() still runs every frame so
// injected input behaves the same. Window settings with `headless` set open no window and draw
// nothing although the engine is not headless (a window run replayed without a screen).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Backend/Window.h"
#include "engine/Input/Input.h"

namespace Engine {

class Renderer;
class SpriteBatch;

class Graphics {
public:
    // Window settings for the next engine start (title, size, hidden for tests); back to the
    // defaults when the engine stops. The headless flag comes from the engine options.
    static void SetWindowSettings(const WindowSettings& settings);
    // The settings the next start uses.
    static const WindowSettings& GetWindowSettings();

    // The open window; null headless or when it could not be opened.
    static Window* ActiveWindow();
    // The renderer of the window; null headless. It may lack a device (HasDevice()) when the
    // window has no usable OpenGL context; frames are then accepted and dropped.
    static Renderer* ActiveRenderer();

    // Starts a width x height frame on `renderer` and submits the scene: enabled cameras on
    // active objects by ascending depth, the sun (Light::Sun()) with the ambient light, the sky
    // and fog of RenderSettings, and every enabled MeshRenderer on an active object that has a
    // mesh, with its object's world matrix and layer. Allocates nothing once warm. Works on any
    // renderer, with or without a device (tests inspect renderer.Queue()).
    static void BuildFrame(Renderer& renderer, int width, int height);

    // A screen-space pass drawn after the scene, lower order first (the interface is 0).
    using Overlay = std::function<void(SpriteBatch& batch)>;
    // Adds an overlay; returns the id for RemoveOverlay.
    static int AddOverlay(int order, Overlay overlay);
    // Removes the overlay with the id AddOverlay returned; unknown ids are ignored.
    static void RemoveOverlay(int id);
    // Runs every overlay in order into batch (the render pass does this; tests call it headless).
    static void DrawOverlays(SpriteBatch& batch);

    // Writes the next rendered frame as a PNG at path (replacing an earlier request). Headless
    // runs render no frames: the request stays pending and is reported as not written at stop.
    static void RequestScreenshot(const std::string& path);
    // True from RequestScreenshot until the frame was captured (or failed to be).
    static bool ScreenshotPending();
    // The path of the last screenshot written successfully; empty if none since engine start.
    static const std::string& LastScreenshot();

    // Frames drawn by the render pass since engine start.
    static long RenderedFrames();

    // Record and replay of the window's input. The tap sees every input event the window's pump
    // feeds to Input. While a source is set it takes the pump's place each frame, after
    // Input::BeginFrame(): it feeds Input, the screen size and the pause notices itself; an open
    // window then only reports a quit. Empty functions remove them.
    static void SetInputTap(std::function<void(const InputEvent&)> tap);
    static void SetInputSource(std::function<void()> source);
    // Puts a finger event into the window's system event queue (Window::PushFinger), as a
    // person's finger on a touch screen would; false without a window.
    static bool PushFinger(int64_t finger, Vector2 screenPoint, bool down, bool up);

    // Opens the window (unless headless) and adds the frame hooks; GraphicsSubsystem installs it
    // (with the camera, light and mesh components) at start.
    static void Install(bool headless);
    // Closes the window and forgets every static state; the runtime calls it at stop.
    static void Uninstall();
};

// The drawing part of a program's start-up.
struct Subsystem;
extern const Subsystem GraphicsSubsystem;

}  // namespace Engine
