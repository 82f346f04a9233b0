#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context, and the event pump that
// feeds Input. Without a display (no DISPLAY / WAYLAND_DISPLAY) SDL falls back to its
// offscreen driver, so screenshots work on build machines. Headless mode creates no window and
// no context at all; the pump, the size and the flags still behave, so the frame loop is the
// same code in every mode.
//
// Frame loop pairing:   Input::BeginFrame(); events = window.PumpEvents();
//                       ... update ... renderer.EndFrame(); window.Swap();
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

struct WindowSettings {
    std::string title = "Shadow Heist";
    int width = 1280;   // window size in screen points (pixels on non-HiDPI screens)
    int height = 720;
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;
    // Not shown on screen (tests); the context still renders.
    bool hidden = false;
    // No window, no context, no drawing; DrawableWidth/Height report width and height.
    bool headless = false;
    // Multisample anti-aliasing samples; falls back to none if the driver refuses.
    int msaaSamples = 4;
};

// What one PumpEvents call saw.
struct WindowEvents {
    bool quitRequested = false;  // close button or system quit, this pump
    bool resized = false;        // the drawable size changed this pump
    bool pauseChanged = false;   // minimised/restored (or sent to/back from the background)
    bool paused = false;         // the state after this pump
};

class Window {
public:
    Window();
    // Closes the window (see Close).
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current on this thread. False (reason logged) when
    // the video system, the window or an OpenGL 3.3 core context cannot be had. In headless mode
    // it always succeeds. Opening an open window closes it first.
    bool Open(const WindowSettings& settings);
    // Destroys context and window; the renderer's device must be gone first.
    void Close();

    // Open() succeeded and Close() has not been called since.
    bool IsOpen() const { return open; }
    // True when a GL context is current for drawing (not headless, window open).
    bool HasContext() const;

    // Handles every pending event: keys, mouse, touches into Input (call Input::BeginFrame()
    // first; with feedInput false they are dropped, as while a replay plays), and window state.
    // Returns what happened; the pause callback runs on changes.
    WindowEvents PumpEvents(bool feedInput = true);
    // Puts a finger event (down, up, else a move) into the system's event queue, as a touch
    // screen would: the next PumpEvents handles it like any other. The point is in Input's
    // coordinates (drawable pixels, bottom-left origin). False headless or when SDL refuses it.
    bool PushFinger(int64_t finger, float x, float y, bool down, bool up);
    // Called with true when the window is minimised (the application goes to the background),
    // false when it comes back; the frame loop turns it into OnApplicationPause.
    void SetPauseCallback(std::function<void(bool paused)> callback) { onPause = std::move(callback); }
    // Minimised / in the background as of the last pump.
    bool IsPaused() const { return paused; }
    // Sticky once the user asked to quit; Close() or Open() clear it.
    bool QuitRequested() const { return quitRequested; }

    // Drawable size in pixels (equals the window size unless HiDPI); the settings' size headless.
    int DrawableWidth() const { return drawableWidth; }
    int DrawableHeight() const { return drawableHeight; }
    // SDL's video driver ("x11", "wayland", "offscreen"); "headless" or "" when not open.
    std::string VideoDriver() const;

    // Shows the frame drawn since the last swap; no-op headless.
    void Swap();
    // Locks and hides the cursor (relative mouse motion for mouse look) or frees it.
    void SetCursorLocked(bool locked);
    // As last set by SetCursorLocked.
    bool CursorLocked() const { return cursorLocked; }

private:
    void HandleEvent(const void* sdlEvent, WindowEvents& events, bool feedInput);
    void SetPaused(bool on, WindowEvents& events);
    void RefreshDrawableSize();

    WindowSettings settings;
    void* window = nullptr;   // SDL_Window
    void* context = nullptr;  // SDL_GLContext
    bool open = false;
    bool videoInitialised = false;
    bool paused = false;
    bool quitRequested = false;
    bool cursorLocked = false;
    int drawableWidth = 0, drawableHeight = 0;
    int windowWidth = 0, windowHeight = 0;
    std::function<void(bool)> onPause;
    // SDL's finger ids are large numbers; Input numbers fingers from 0.
    struct Finger {
        int64_t sdlId = 0;
        int fingerId = -1;
    };
    std::array<Finger, 10> fingers{};
};

}  // namespace Engine
