/*
 * Turns mouse and touch state into pointer events on interface components. Process feeds one
 * queued injection to Input, lays out the graphics once, updates mouse hover, then runs each touch
 * through Press, Move or Release. Those find their target with HandlerAt, which takes the topmost
 * graphic and climbs to a handler. All state sits in one static State, and handlers may destroy or
 * disable components in the middle of a pass, so targets are checked again between calls.
 */
#include "engine/UI/EventSystem.h"

#include <array>
#include <vector>

#include "engine/Core/Object.h"
#include "engine/Input/Input.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Internal/CanvasWalk.h"
#include "engine/UI/PointerHandler.h"
#include "engine/UI/Selectable.h"

namespace Engine::UI {

namespace {
enum class Action { Down, Move, Up };

struct Injection {
    Action action;
    Vector2 position;
    int fingerId;
};

// One finger or the mouse. The target of the press is kept apart from the hovered one, because a
// drag goes on reporting to the component it began on after the pointer has left it.
struct Pointer {
    bool active = false;
    int id = 0;
    Vector2 position;
    Vector2 pressPosition;
    Handle<Component> hovered;
    Handle<Component> pressed;
    bool overInterface = false;
};

// Two layout lists are kept so that a handler calling Raycast during the pass refills queryList
// and leaves frameList, which the pass is still using, untouched.
struct State {
    bool enabled = true;
    std::vector<Injection> queue;
    size_t queueHead = 0;
    std::array<Pointer, Input::MaxTouches> fingers{};
    Pointer mouse;
    bool mouseMoved = false;
    Vector2 lastMouse;
    std::vector<PlacedGraphic> frameList, queryList;
    std::vector<Canvas*> layers;
    std::vector<Component*> components;
};
State& S() {
    static State s;
    return s;
}

PointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

Graphic* TopmostIn(const std::vector<PlacedGraphic>& list, Vector2 p) {
    // Walks from the end because later entries are drawn over earlier ones.
    for (size_t i = list.size(); i-- > 0;) {
        const PlacedGraphic& e = list[i];
        Graphic* g = e.graphic;
        // A handler earlier this frame may have destroyed or hidden what was laid out.
        if (!g->IsAlive() || !g->IsActiveAndEnabled() || !g->RaycastTarget()) continue;
        if (g->HitTest(p, e.rect)) return g;
    }
    return nullptr;
}

PointerEventData EventFor(const Pointer& p, Vector2 delta) {
    PointerEventData e;
    e.pointerId = p.id;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    return e;
}

void SetHovered(Pointer& p, Component* now, Vector2 delta) {
    Component* before = p.hovered.Get();
    if (before == now) return;
    // Stored before the handlers run, so the pointer already shows its new target to code they
    // call. The exit handler may destroy the new target, hence the IsAlive test before the enter
    // call.
    p.hovered = now;
    if (PointerHandler* h = AsHandler(before)) h->OnPointerExit(EventFor(p, delta));
    if (PointerHandler* h = AsHandler(now); h && now->IsAlive()) h->OnPointerEnter(EventFor(p, delta));
}

// overInterface can be true while the result is null: a graphic without a handler still blocks
// what lies beneath it.
Component* HandlerAt(Vector2 position, bool& overInterface) {
    Graphic* g = TopmostIn(S().frameList, position);
    overInterface = g != nullptr;
    return g ? EventSystem::FindHandler(*g) : nullptr;
}

void Press(Pointer& p, Vector2 position) {
    p.active = true;
    p.position = p.pressPosition = position;
    bool over = false;
    Component* target = HandlerAt(position, over);
    p.overInterface = over;
    SetHovered(p, target, {});
    p.pressed = target;
    // Fetched again through the handle, since the hover handlers that have just run may have
    // destroyed the target.
    if (PointerHandler* h = AsHandler(p.pressed.Get())) h->OnPointerDown(EventFor(p, {}));
}

// Leaves overInterface as the press set it, so dragging onto or off the interface does not change
// what the finger began on.
void Move(Pointer& p, Vector2 position) {
    Vector2 delta = position - p.position;
    p.position = position;
    bool over = false;
    SetHovered(p, HandlerAt(position, over), delta);
    if (PointerHandler* h = AsHandler(p.pressed.Get())) h->OnDrag(EventFor(p, delta));
}

// Ends a press in a fixed order: up, then click, then hover exit, then the slot is freed. A click
// needs the same handler under the release as under the press, and that handler must survive its
// own OnPointerUp. A canceled release looks up no target and never clicks.
void Release(Pointer& p, Vector2 position, bool canceled) {
    Vector2 delta = position - p.position;
    p.position = position;
    bool over = false;
    Component* under = canceled ? nullptr : HandlerAt(position, over);
    Component* pressed = p.pressed.Get();
    p.pressed.Reset();
    if (PointerHandler* h = AsHandler(pressed)) {
        h->OnPointerUp(EventFor(p, delta));
        if (!canceled && under == pressed && pressed->IsAlive()) h->OnPointerClick(EventFor(p, delta));
    }
    SetHovered(p, nullptr, delta);
    p = Pointer{};
}

Pointer* FindFinger(int id) {
    for (Pointer& p : S().fingers)
        if (p.active && p.id == id) return &p;
    return nullptr;
}

// The slot comes back with its id set but still inactive; the caller has to activate it, or the
// next call may hand it out again. With all slots in use the result is null and the touch is
// ignored.
Pointer* FreeFinger(int id) {
    for (Pointer& p : S().fingers)
        if (!p.active) {
            p = Pointer{};
            p.id = id;
            return &p;
        }
    return nullptr;
}

void FeedDueInjection() {
    auto& s = S();
    if (s.queueHead >= s.queue.size()) return;
    // Advances a head index instead of erasing from the front; the vector is emptied once the last
    // entry has been taken. A Click queued now thus presses in one pass and releases in the next.
    Injection in = s.queue[s.queueHead++];
    if (s.queueHead == s.queue.size()) {
        s.queue.clear();
        s.queueHead = 0;
    }
    if (in.fingerId == 0 && Input::MouseEmulatesTouch()) {
        if (in.action == Action::Move) Input::InjectMouse(in.position);
        else Input::InjectMouse(in.position, 0, in.action == Action::Down);
        return;
    }
    TouchPhase phase = in.action == Action::Down ? TouchPhase::Began : in.action == Action::Move ? TouchPhase::Moved : TouchPhase::Ended;
    Input::InjectTouch(in.fingerId, in.position, phase);
}

void Queue(Action action, Vector2 position, int fingerId) { S().queue.push_back({action, position, fingerId}); }

// Gives pressed handlers their OnPointerUp and hovered ones their OnPointerExit, without a click.
void CancelAll() {
    auto& s = S();
    for (Pointer& p : s.fingers)
        if (p.active) Release(p, p.position, true);
    SetHovered(s.mouse, nullptr, {});
}
}  // namespace

void EventSystem::Process() {
    auto& s = S();
    FeedDueInjection();
    // Placed after the feed, so injected input still reaches Input while dispatch is off.
    if (!s.enabled) return;

    // Hover follows the mouse only once it has moved, so a touch screen's resting (0, 0)
    // mouse never highlights the bottom-left corner.
    Vector2 mouse = Input::MousePosition();
    if (!(mouse == s.lastMouse)) s.mouseMoved = true;
    int count = Input::TouchCount();
    // The layout is only hit-tested when a pointer is there to test it; a frame without one
    // (every headless frame, most play frames on a phone) skips the canvas walk. It is taken
    // once, before any handler runs, so every pointer of the frame sees the same interface.
    if (s.mouseMoved || count > 0) CanvasWalk::Collect(s.frameList, s.layers);
    else s.frameList.clear();
    if (s.mouseMoved) {
        Vector2 delta = mouse - s.lastMouse;
        // Mouse hover events carry id -1, which tells them from touches, whose events carry the
        // finger id.
        s.mouse.id = -1;
        s.mouse.position = mouse;
        bool over = false;
        SetHovered(s.mouse, HandlerAt(mouse, over), delta);
    }
    s.lastMouse = mouse;

    for (int i = 0; i < count; ++i) {
        Touch t = Input::GetTouch(i);
        Pointer* p = FindFinger(t.fingerId);
        switch (t.phase) {
        case TouchPhase::Began:
            // The id is still tracked from a press whose end was not seen. It is canceled first so
            // that its handler gets an OnPointerUp before the new press starts.
            if (p) Release(*p, p->position, true);
            if ((p = FreeFinger(t.fingerId))) Press(*p, t.position);
            break;
        case TouchPhase::Moved:
            if (!p && (p = FreeFinger(t.fingerId))) {
                // A finger already down when the pass was switched on: it moves, but pressed nothing.
                p->active = true;
                // Starting at the touch's own position makes the first delta zero instead of a
                // jump from the origin.
                p->position = p->pressPosition = t.position;
            }
            if (p) Move(*p, t.position);
            break;
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (p) Release(*p, t.position, t.phase == TouchPhase::Canceled);
            break;
        }
    }
    // Fingers Input no longer knows (an input reset) end without a click.
    for (Pointer& p : s.fingers) {
        if (!p.active) continue;
        bool known = false;
        for (int i = 0; i < count && !known; ++i) known = Input::GetTouch(i).fingerId == p.id;
        if (!known) Release(p, p.position, true);
    }
}

void EventSystem::SetEnabled(bool on) {
    // Cancels only on the change from on to off, so switching off twice sends no second round of
    // events.
    if (!on && S().enabled) CancelAll();
    S().enabled = on;
}

bool EventSystem::Enabled() { return S().enabled; }

// Walks the canvases afresh on each call, so the answer reflects changes made since the pass took
// its own layout.
Graphic* EventSystem::Raycast(Vector2 screenPoint) {
    auto& s = S();
    CanvasWalk::Collect(s.queryList, s.layers);
    return TopmostIn(s.queryList, screenPoint);
}

// Starts at the graphic's own object and climbs to the root; on one object the first match in
// component order wins. The component list is shared scratch space, overwritten by each call.
Component* EventSystem::FindHandler(const Graphic& graphic) {
    auto& comps = S().components;
    for (const Transform* t = &graphic.GetTransform(); t; t = t->Parent()) {
        comps.clear();
        t->GetGameObject().GetComponents<Component>(comps);
        for (Component* c : comps)
            if (c->IsActiveAndEnabled() && AsHandler(c)) return c;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverInterface(Vector2 screenPoint) { return Raycast(screenPoint) != nullptr; }

bool EventSystem::IsPointerOverInterface(int fingerId) {
    const Pointer* p = FindFinger(fingerId);
    // False for a finger that is not tracked, and for one picked up while already moving, as it
    // has no known press.
    return p && p->overInterface;
}

void EventSystem::InjectPointerDown(Vector2 p, int fingerId) { Queue(Action::Down, p, fingerId); }
void EventSystem::InjectPointerMove(Vector2 p, int fingerId) { Queue(Action::Move, p, fingerId); }
void EventSystem::InjectPointerUp(Vector2 p, int fingerId) { Queue(Action::Up, p, fingerId); }

void EventSystem::Click(Vector2 p, int fingerId) {
    InjectPointerDown(p, fingerId);
    InjectPointerUp(p, fingerId);
}

bool EventSystem::Click(const Selectable& control) {
    Rect r = control.GetWorldRect();
    if (r.width <= 0 || r.height <= 0) return false;
    Vector2 centre = r.Center();
    // Queued before the checks below, so even a covered or disabled control gets its tap. The
    // return value describes the layout now, not the one in place when the press is fed.
    Click(centre);
    if (!control.IsActiveAndEnabled()) return false;
    Graphic* g = Raycast(centre);
    return g && FindHandler(*g) == &control;
}

// Entries before the head are already fed: three queued with one taken leaves 2.
size_t EventSystem::PendingInjections() { return S().queue.size() - S().queueHead; }

// Drops the pointers without calling any handler, unlike SetEnabled(false), which sends the
// closing events first.
void EventSystem::Reset() {
    auto& s = S();
    s.enabled = true;
    s.queue.clear();
    s.queueHead = 0;
    s.fingers.fill({});
    s.mouse = Pointer{};
    s.mouseMoved = false;
    s.lastMouse = {};
    s.frameList.clear();
    s.queryList.clear();
    s.layers.clear();
}

}  // namespace Engine::UI
