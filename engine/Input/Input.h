#pragma once
// Keyboard, mouse and touch state for the frame in progress.
//
// Fed by the window's event pump or injected by code (tests, the autoplay bot); both paths go
// through the same Inject* calls, so injected input is indistinguishable from real input.
//
// Screen coordinates are pixels of the drawable with the origin at the BOTTOM-LEFT corner and
// y growing upwards (the authoring convention); the backend converts from SDL's top-left points.
//
// Frame pairing: the frame loop calls BeginFrame() once at the start of every frame, before the
// event pump. Edges ("went down this frame") then hold for exactly that frame. A key pressed and
// released between two BeginFrame() calls reports both GetKeyDown and GetKeyUp on that frame (a
// quick tap is never lost) and is not held. A touch that begins and ends within one frame
// reports Began on that frame and Ended on the next.
//
// The mouse emulates touch 0 while mouse emulation is on (the default): pressing the left button
// begins touch 0, moving while held moves it, releasing ends it. Real fingers take the lowest
// free finger id. Interface code should therefore read touches (which include the mouse), or the
// mouse, but not both.
#include <cstdint>
#include <functional>

#include "engine/Input/Key.h"
#include "engine/Math/Vector.h"

namespace Engine {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels, bottom-left origin
    Vector2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// One call of the Inject* functions below, as a value: what a record of a run keeps of its input.
struct InputEvent {
    enum class Kind : uint8_t { Key, Mouse, MouseMotion, Scroll, Touch };
    Kind kind = Kind::Key;
    Key key = Key::None;             // Key
    bool down = false;               // Key; Mouse with a button
    int8_t button = -1;              // Mouse: 0..2, -1 a move only
    TouchPhase phase = TouchPhase::Began;  // Touch
    int fingerId = 0;                // Touch
    Vector2 position;                // Mouse, Touch; the delta of MouseMotion and Scroll
};

class Input {
public:
    static constexpr int MouseButtonCount = 3;  // 0 left, 1 right, 2 middle
    static constexpr int MaxTouches = 10;

    // Clears this frame's edges and deltas, drops touches that ended last frame and turns the
    // rest Stationary. Call once per frame before feeding events.
    static void BeginFrame();
    // Forgets everything (test teardown, engine reset); mouse emulation back on.
    static void Reset();

    // True while the key is held.
    static bool GetKey(Key key);
    // True on the frame the key went down.
    static bool GetKeyDown(Key key);
    // True on the frame the key went up.
    static bool GetKeyUp(Key key);
    // True if any key is held.
    static bool AnyKey();
    // True if any key went down this frame.
    static bool AnyKeyDown();

    // True while the button is held: 0 left, 1 right, 2 middle; false for other numbers.
    static bool GetMouseButton(int button);
    // True on the frame the button went down / up.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Last known mouse position (pixels, bottom-left origin).
    static Vector2 MousePosition();
    // Mouse motion this frame (pixels, y up) as reported by InjectMouseMotion; keeps counting
    // while the cursor is locked and the position stands still.
    static Vector2 MouseDelta();
    // Wheel movement this frame (y positive away from the user).
    static Vector2 MouseScrollDelta();

    // Touches of this frame in the order they began, including those that ended this frame.
    static int TouchCount();
    // The i-th touch, 0 <= i < TouchCount(); a default Touch for other indices.
    static Touch GetTouch(int index);
    // Position of the most recent touch event of any finger (or the emulating mouse).
    static Vector2 LastTouchPosition();

    // The mouse drives touch 0 while on (default on).
    static void SetMouseEmulatesTouch(bool on);
    // Whether the mouse currently drives touch 0.
    static bool MouseEmulatesTouch();

    // Presses (down = true) or releases a key.
    static void InjectKey(Key key, bool down);
    // Moves the mouse to pos (MouseDelta is not touched); then presses or releases the button if
    // button is 0..2 (-1: move only).
    static void InjectMouse(Vector2 pos, int button = -1, bool down = false);
    // Adds relative motion to this frame's MouseDelta without moving the position.
    static void InjectMouseMotion(Vector2 delta);
    // Adds wheel movement to this frame's MouseScrollDelta.
    static void InjectScroll(Vector2 delta);
    // Feeds a finger: Began starts it (an id already down is moved instead), Moved/Stationary
    // update its position, Ended/Canceled finish it. Ignored past MaxTouches or for an unknown id.
    static void InjectTouch(int fingerId, Vector2 pos, TouchPhase phase);
    // The smallest finger id not in use this frame (the backend numbers real fingers with it).
    static int FreeFingerId();

    // Makes the Inject* call the event describes.
    static void Apply(const InputEvent& event);
    // While set, every Inject* call made from outside this class (not the mouse's own emulated
    // touch) is handed to the tap first. The window glue sets it around its event pump so a
    // recording sees exactly what the window fed in; null removes it.
    static void SetTap(const std::function<void(const InputEvent&)>* tap);
};

}  // namespace Engine
