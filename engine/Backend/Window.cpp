/*
 * Opens and closes an SDL window with its GL context and turns SDL events into Input calls and
 * window state. Open starts with Close, so both a first and a repeated opening begin from the same
 * cleared state, and a failed opening ends in Close as well. PumpEvents drains the queue through
 * HandleEvent, which converts SDL's top-left coordinates to drawable pixels from the bottom-left.
 * The drawable and window sizes are shared by these conversions and are kept at 1 or more, since
 * they serve as divisors. Headless mode leaves the window and context pointers null, and the
 * methods that touch SDL test for that.
 */
#include "engine/Backend/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/Core/Log.h"
#include "engine/Input/Input.h"

namespace Engine {

namespace {
SDL_Window* AsWindow(void* p) { return static_cast<SDL_Window*>(p); }

// Maps physical key positions, not the letters of the user's layout. The three ranges need Key to
// list its letters, digits 1 to 9 and function keys without gaps, in SDL's order: SDL_SCANCODE_C
// lies 2 after A and becomes Key::A + 2. SDL places 0 after 9, so that digit is handled in the
// switch. Other keys give Key::None.
Key KeyFromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
    case SDL_SCANCODE_0: return Key::Alpha0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Escape;  // the phone's back button
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    default: return Key::None;
    }
}

// Numbers the buttons as Input expects them; -1 marks extra buttons, which HandleEvent drops.
int MouseButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// SDL reads these attributes when a window and its context are created, so they must be set
// beforehand. They persist between attempts, which is why zero samples are written out explicitly
// instead of being skipped.
void SetContextAttributes(int samples) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}
}  // namespace

Window::Window() = default;

Window::~Window() { Close(); }

bool Window::Open(const WindowSettings& s) {
    Close();
    settings = s;
    quitRequested = false;
    paused = false;
    if (settings.headless) {
        // With both sizes equal, the scale from window points to pixels is 1.
        drawableWidth = windowWidth = std::max(settings.width, 1);
        drawableHeight = windowHeight = std::max(settings.height, 1);
        open = true;
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("Window: no video system: ", SDL_GetError());
        return false;
    }
    // Noted at once, so that Close balances the successful init even if a later step fails.
    videoInitialised = true;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // Multisampling is a nicety: a driver without multisampled configs still gets a window.
    for (int samples : {settings.msaaSamples, 0}) {
        SetContextAttributes(samples);
        window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(settings.width, 1), std::max(settings.height, 1), flags);
        if (window) {
            context = SDL_GL_CreateContext(AsWindow(window));
            if (context) break;
            // The pixel format belongs to the window, so trying other sample counts takes a new
            // window as well.
            SDL_DestroyWindow(AsWindow(window));
            window = nullptr;
        }
        // When the settings already ask for 0 samples, a second round would only repeat the same
        // attempt.
        if (samples == 0) break;
    }
    if (!window || !context) {
        // Logged before Close, which shuts down the video system that the driver name comes from.
        Log::Error("Window: no OpenGL 3.3 core window on '", SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?",
                   "': ", SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(AsWindow(window), context);
    if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0 && settings.vsync)
        Log::Machine("Window: vsync unavailable on this driver");
    open = true;
    RefreshDrawableSize();
    return true;
}

// Works from any state, including a half-finished Open, and a second call finds nothing left to
// free. The context goes before its window, and the window before the video system. The pause flag
// is cleared directly, so the pause callback does not run.
void Window::Close() {
    if (cursorLocked && videoInitialised) SDL_SetRelativeMouseMode(SDL_FALSE);
    cursorLocked = false;
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(AsWindow(window));
    context = nullptr;
    window = nullptr;
    if (videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInitialised = false;
    open = false;
    quitRequested = false;
    paused = false;
    fingers.fill({});
}

// Also false when the context exists but is not current on the calling thread.
bool Window::HasContext() const { return open && context && SDL_GL_GetCurrentContext() == context; }

std::string Window::VideoDriver() const {
    if (!open) return {};
    if (settings.headless) return "headless";
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

void Window::RefreshDrawableSize() {
    if (!window) return;
    SDL_GL_GetDrawableSize(AsWindow(window), &drawableWidth, &drawableHeight);
    SDL_GetWindowSize(AsWindow(window), &windowWidth, &windowHeight);
    drawableWidth = std::max(drawableWidth, 1);
    drawableHeight = std::max(drawableHeight, 1);
    windowWidth = std::max(windowWidth, 1);
    windowHeight = std::max(windowHeight, 1);
}

// Reports only real changes: being minimised and then sent to the background gives one callback.
// The callback runs in the middle of the pump, before later events are handled.
void Window::SetPaused(bool on, WindowEvents& events) {
    if (paused == on) return;
    paused = on;
    events.pauseChanged = true;
    if (onPause) onPause(on);
}

// If the window is minimised and restored within one pump, pauseChanged is true although paused
// ends as it began; the callback has then run twice.
WindowEvents Window::PumpEvents(bool feedInput) {
    WindowEvents events;
    if (open && !settings.headless) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) HandleEvent(&e, events, feedInput);
    }
    events.paused = paused;
    return events;
}

// The inverse of the finger conversion in HandleEvent. With a drawable 720 high, y = 180 is sent
// as 1 - 0.25 = 0.75, and the pump turns it back into 0.25 * 720 = 180. If both down and up are
// set, down wins.
bool Window::PushFinger(int64_t finger, float x, float y, bool down, bool up) {
    if (!window) return false;
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : up ? SDL_FINGERUP : SDL_FINGERMOTION;
    e.tfinger.timestamp = SDL_GetTicks();
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x / static_cast<float>(drawableWidth);
    e.tfinger.y = 1.0f - y / static_cast<float>(drawableHeight);
    e.tfinger.pressure = up ? 0.0f : 1.0f;
    e.tfinger.windowID = SDL_GetWindowID(AsWindow(window));
    return SDL_PushEvent(&e) == 1;
}

void Window::HandleEvent(const void* raw, WindowEvents& events, bool feedInput) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    if (!feedInput) {
        switch (e.type) {
        case SDL_KEYDOWN: case SDL_KEYUP: case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL: case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP:
            return;
        default:
            break;
        }
        // Losing focus releases keys and buttons through Input, so it counts as input here and is
        // dropped too; quit, resize and pause still get through.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return;
    }
    float sx = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
    float sy = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
    // SDL counts window points from the top-left; Input wants drawable pixels from the bottom-left.
    auto toScreen = [&](int x, int y) {
        // The last -1 makes the bottom row 0: in a window 720 high at scale 1, y = 719 gives 0 and
        // y = 0 gives 719. At scale 2 the same rows give 1 and 1439.
        return Vector2{static_cast<float>(x) * sx, static_cast<float>(windowHeight - y) * sy - 1.0f};
    };
    switch (e.type) {
    case SDL_QUIT:
        quitRequested = events.quitRequested = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        SetPaused(true, events);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false, events);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quitRequested = events.quitRequested = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int oldW = drawableWidth, oldH = drawableHeight;
            RefreshDrawableSize();
            // A size event that leaves the pixel size as it was does not count as a resize.
            if (oldW != drawableWidth || oldH != drawableHeight) events.resized = true;
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            SetPaused(true, events);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            SetPaused(false, events);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys released while another window has focus never reach us: let go of them now
            // instead of walking forever.
            for (int k = 1; k < KeyCount; ++k)
                if (Input::GetKey(static_cast<Key>(k))) Input::InjectKey(static_cast<Key>(k), false);
            // Buttons are let go where the pointer last was, as this event carries no position.
            for (int b = 0; b < Input::MouseButtonCount; ++b)
                if (Input::GetMouseButton(b)) Input::InjectMouse(Input::MousePosition(), b, false);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The system's auto-repeat is dropped, so a held key counts as one press.
        if (e.key.repeat) break;
        Input::InjectKey(KeyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // SDL's copy of a finger; the finger itself counts
        Input::InjectMouse(toScreen(e.motion.x, e.motion.y));
        // A movement needs only scaling and the flip of y; the offset of 1 in toScreen applies to
        // positions.
        Input::InjectMouseMotion({static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int button = MouseButtonIndex(e.button.button);
        if (button >= 0) Input::InjectMouse(toScreen(e.button.x, e.button.y), button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        Input::InjectScroll({e.wheel.preciseX, e.wheel.preciseY});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Vector2 pos{e.tfinger.x * static_cast<float>(drawableWidth), (1.0f - e.tfinger.y) * static_cast<float>(drawableHeight)};
        Finger* slot = nullptr;
        // The test on fingerId is needed because an empty slot has sdlId 0, which could otherwise
        // match a real finger.
        for (Finger& f : fingers)
            if (f.fingerId >= 0 && f.sdlId == e.tfinger.fingerId) slot = &f;
        // A new finger takes the first empty slot and a number from Input. With all ten slots
        // taken it gets none, and its later moves and release are ignored too. A second down for a
        // finger already tracked is passed on as a move.
        if (e.type == SDL_FINGERDOWN && !slot) {
            for (Finger& f : fingers)
                if (f.fingerId < 0) {
                    f = {e.tfinger.fingerId, Input::FreeFingerId()};
                    slot = &f;
                    break;
                }
            if (slot) Input::InjectTouch(slot->fingerId, pos, TouchPhase::Began);
        } else if (slot) {
            bool up = e.type == SDL_FINGERUP;
            Input::InjectTouch(slot->fingerId, pos, up ? TouchPhase::Ended : TouchPhase::Moved);
            // Empties the slot for the next finger, after the end of the touch has been reported.
            if (up) *slot = {};
        }
        break;
    }
    default:
        break;
    }
}

void Window::Swap() {
    if (window && context) SDL_GL_SwapWindow(AsWindow(window));
}

// The wish is remembered even without a window, so CursorLocked answers the same headless. Close
// clears it, and so does Open through Close, so a lock has to be set again after reopening.
void Window::SetCursorLocked(bool locked) {
    cursorLocked = locked;
    if (window) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

}  // namespace Engine
