/*
 * Folds injected events into one file-wide state that the getters read. Keys and buttons are small
 * bit sets changed by Press; touches sit in a compact array in the order they began. InjectMouse
 * can call InjectTouch for finger 0, so emulated and real touches share one path. Each Inject call
 * offers its event to the tap before it changes any state. BeginFrame has to run before a frame's
 * events, because it clears edges and deltas and ages the touches. There is no locking, so calls
 * must not overlap between threads.
 */
#include "engine/Input/Input.h"

#include <array>

namespace Engine {

namespace {
// Per key or button: bit 0 held, bit 1 went down this frame, bit 2 went up this frame.
enum : uint8_t { Held = 1, Down = 2, Up = 4 };

struct TouchSlot {
    Touch touch;
    Vector2 previous;         // position at the last BeginFrame
    bool endPending = false;  // ended in the frame it began: report Ended next frame
};

// Only the first touchCount slots are live; those beyond may hold leftovers. The member defaults
// are also what Reset restores.
struct State {
    std::array<uint8_t, KeyCount> keys{};
    std::array<uint8_t, Input::MouseButtonCount> mouseButtons{};
    Vector2 mousePosition, mouseDelta, scrollDelta, lastTouchPosition;
    std::array<TouchSlot, Input::MaxTouches> touches{};
    int touchCount = 0;
    bool mouseEmulatesTouch = true;
};
State state;
// Not owned: the function has to stay alive for as long as it is set.
const std::function<void(const InputEvent&)>* tap = nullptr;
bool emulating = false;  // InjectMouse is feeding touch 0: not a call of its own

void Tap(const InputEvent& e) {
    if (tap && !emulating) (*tap)(e);
}

// Reacts to transitions only, so key repeat raises no second Down and a release without a press
// raises no Up. A tap within one frame takes the bits from 0 to 3 (Held | Down) to 6 (Down | Up),
// and BeginFrame masks them back to 0.
void Press(uint8_t& s, bool down) {
    if (down) {
        if (!(s & Held)) s |= Held | Down;
    } else if (s & Held) {
        s = static_cast<uint8_t>((s & ~Held) | Up);
    }
}

TouchSlot* FindTouch(int fingerId) {
    for (int i = 0; i < state.touchCount; ++i) {
        TouchPhase p = state.touches[i].touch.phase;
        // A finger that ended this frame may come down again as a new touch with the same id.
        if (state.touches[i].touch.fingerId == fingerId && p != TouchPhase::Ended && p != TouchPhase::Canceled)
            return &state.touches[i];
    }
    return nullptr;
}

// Key::None is rejected along with out-of-range values, so keys[0] stays clear and AnyKey can scan
// the whole array.
int KeyIndex(Key key) {
    int i = static_cast<int>(key);
    return i > 0 && i < KeyCount ? i : -1;
}
}  // namespace

void Input::BeginFrame() {
    for (uint8_t& k : state.keys) k &= Held;
    for (uint8_t& b : state.mouseButtons) b &= Held;
    state.mouseDelta = {};
    state.scrollDelta = {};

    // Compacts in place: kept never passes i, so no unread slot is overwritten and the touches
    // stay in the order they began.
    int kept = 0;
    for (int i = 0; i < state.touchCount; ++i) {
        TouchSlot slot = state.touches[i];
        TouchPhase phase = slot.touch.phase;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) continue;
        // The end held back by InjectTouch shows for this one frame; the next BeginFrame drops the
        // slot.
        if (slot.endPending) {
            slot.touch.phase = TouchPhase::Ended;
            slot.endPending = false;
        } else {
            slot.touch.phase = TouchPhase::Stationary;
        }
        slot.touch.deltaPosition = {};
        // Baseline for this frame's delta and for deciding whether the finger has moved.
        slot.previous = slot.touch.position;
        state.touches[kept++] = slot;
    }
    state.touchCount = kept;
}

void Input::Reset() {
    state = State{};
    tap = nullptr;
}

Vector2 Input::MousePosition() { return state.mousePosition; }
Vector2 Input::MouseDelta() { return state.mouseDelta; }
Vector2 Input::MouseScrollDelta() { return state.scrollDelta; }
int Input::TouchCount() { return state.touchCount; }
Vector2 Input::LastTouchPosition() { return state.lastTouchPosition; }
void Input::SetMouseEmulatesTouch(bool on) { state.mouseEmulatesTouch = on; }
bool Input::MouseEmulatesTouch() { return state.mouseEmulatesTouch; }

bool Input::GetKey(Key key) { int i = KeyIndex(key); return i >= 0 && (state.keys[i] & Held); }
bool Input::GetKeyDown(Key key) { int i = KeyIndex(key); return i >= 0 && (state.keys[i] & Down); }
bool Input::GetKeyUp(Key key) { int i = KeyIndex(key); return i >= 0 && (state.keys[i] & Up); }

bool Input::AnyKey() {
    for (uint8_t k : state.keys)
        if (k & Held) return true;
    return false;
}

bool Input::AnyKeyDown() {
    for (uint8_t k : state.keys)
        if (k & Down) return true;
    return false;
}

bool Input::GetMouseButton(int b) { return b >= 0 && b < MouseButtonCount && (state.mouseButtons[b] & Held); }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < MouseButtonCount && (state.mouseButtons[b] & Down); }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < MouseButtonCount && (state.mouseButtons[b] & Up); }

Touch Input::GetTouch(int index) { return index >= 0 && index < state.touchCount ? state.touches[index].touch : Touch{}; }

void Input::InjectKey(Key key, bool down) {
    Tap({.kind = InputEvent::Kind::Key, .key = key, .down = down, .position = {}});
    int i = KeyIndex(key);
    if (i >= 0) Press(state.keys[i], down);
}

void Input::InjectMouse(Vector2 pos, int button, bool down) {
    Tap({.kind = InputEvent::Kind::Mouse,
         .down = down,
         .button = static_cast<int8_t>(button >= 0 && button < MouseButtonCount ? button : -1),
         .position = pos});
    state.mousePosition = pos;
    // Silences the tap for the touches below. Applying the mouse event already recreates them, so
    // recording both would feed the touch twice on replay.
    emulating = true;
    // Tests the button as it was before this event, so a release at a new position first moves the
    // touch there and then ends it.
    if (state.mouseEmulatesTouch && (state.mouseButtons[0] & Held)) InjectTouch(0, pos, TouchPhase::Moved);
    if (button >= 0 && button < MouseButtonCount) {
        // Compared with down below, so that a repeated press or release neither begins nor ends a
        // touch.
        bool wasHeld = state.mouseButtons[button] & Held;
        Press(state.mouseButtons[button], down);
        if (button == 0 && state.mouseEmulatesTouch && wasHeld != down)
            InjectTouch(0, pos, down ? TouchPhase::Began : TouchPhase::Ended);
    }
    emulating = false;
}

void Input::InjectMouseMotion(Vector2 delta) {
    Tap({.kind = InputEvent::Kind::MouseMotion, .position = delta});
    state.mouseDelta += delta;
}

void Input::InjectScroll(Vector2 delta) {
    Tap({.kind = InputEvent::Kind::Scroll, .position = delta});
    state.scrollDelta += delta;
}

void Input::InjectTouch(int fingerId, Vector2 pos, TouchPhase phase) {
    Tap({.kind = InputEvent::Kind::Touch, .phase = phase, .fingerId = fingerId, .position = pos});
    TouchSlot* slot = FindTouch(fingerId);
    if (!slot) {
        // Touches that ended this frame keep their slots until BeginFrame, so they still count
        // towards MaxTouches.
        if (phase != TouchPhase::Began || state.touchCount >= MaxTouches) return;
        slot = &state.touches[state.touchCount++];
        *slot = {};
        slot->touch.fingerId = fingerId;
        slot->touch.position = pos;
        slot->previous = pos;
        slot->touch.phase = TouchPhase::Began;
        state.lastTouchPosition = pos;
        return;
    }
    state.lastTouchPosition = pos;
    slot->touch.position = pos;
    // Measured from the start of the frame, not from the last event: starting at x = 10, events at
    // 12 and 15 give a delta of 5.
    slot->touch.deltaPosition = pos - slot->previous;
    bool begunThisFrame = slot->touch.phase == TouchPhase::Began;
    switch (phase) {
    case TouchPhase::Began:
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        // Began has to stay visible for its whole frame, so a move in that frame changes only
        // position and delta.
        if (!begunThisFrame && !slot->endPending && pos != slot->previous) slot->touch.phase = TouchPhase::Moved;
        break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        // Setting the phase now would hide Began from this frame's readers. BeginFrame later
        // reports Ended, even when the finger was canceled.
        if (begunThisFrame) slot->endPending = true;
        else slot->touch.phase = phase;
        break;
    }
}

// Goes through the public calls, so an applied event reaches a tap that is set.
void Input::Apply(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::Kind::Key: InjectKey(e.key, e.down); break;
    case InputEvent::Kind::Mouse: InjectMouse(e.position, e.button, e.down); break;
    case InputEvent::Kind::MouseMotion: InjectMouseMotion(e.position); break;
    case InputEvent::Kind::Scroll: InjectScroll(e.position); break;
    case InputEvent::Kind::Touch: InjectTouch(e.fingerId, e.position, e.phase); break;
    }
}

void Input::SetTap(const std::function<void(const InputEvent&)>* t) { tap = t; }

// Touches that ended this frame still count as used. With ids 0 and 2 present the result is 1. The
// loop ends because at most MaxTouches ids can be taken.
int Input::FreeFingerId() {
    for (int id = 0;; ++id) {
        bool used = false;
        for (int i = 0; i < state.touchCount && !used; ++i) used = state.touches[i].touch.fingerId == id;
        if (!used) return id;
    }
}

}  // namespace Engine
