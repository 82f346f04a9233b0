#pragma once
// Pointer input for the interface. Once a frame, in the input phase after the window's event
// pump, it hit-tests every touch (the mouse is touch 0 while it emulates touch, see Input.h)
// against the graphics drawn now, topmost first: canvases by sortOrder, then hierarchy order
// (children over parents, later siblings over earlier ones). Only raycast-target graphics
// enabled on active objects take hits, so a deactivated panel takes none, and a full-screen
// raycast-target image on a higher canvas takes every hit (ModalLayer builds such a blocker).
//
// The hit goes to the first enabled PointerHandler on the hit graphic's object or its
// ancestors (see PointerHandler.h). A click is a press that begins and ends on the same handler.
//
// Tests and the autoplay bot drive it through the same path as a player: the Inject* calls and
// Click queue input that is fed to engine/Input/Input.h at the start of later frames, one queued
// action per frame, where the window's events would arrive:
//   EventSystem::Click(*playButton);   // press next frame, release the frame after
//   engine.StepFrames(2);              // onClick has been raised
#include <cstddef>

#include "engine/Math/Vector.h"

namespace Engine {
class Component;
}

namespace Engine::UI {

class Graphic;
class Selectable;

class EventSystem {
public:
    // The frame's pass: feeds due injected input to Input, then hit-tests and dispatches.
    // Installed in the input phase by the interface subsystem.
    static void Process();

    // While off, no pointer events are dispatched (presses in progress are cancelled); queued
    // input still reaches Input. On by default.
    static void SetEnabled(bool on);
    // Whether the pass dispatches pointer events.
    static bool Enabled();

    // The topmost raycast-target graphic at a screen point, as laid out now; null for none.
    static Graphic* Raycast(Vector2 screenPoint);
    // The component that takes the pointer events of a hit on `graphic`: the first enabled
    // PointerHandler on its object or its ancestors; null for none (the hit is still blocked).
    static Component* FindHandler(const Graphic& graphic);
    // True when a raycast-target graphic is at the screen point.
    static bool IsPointerOverInterface(Vector2 screenPoint);
    // True while the finger's current press began on a raycast-target graphic (the on-screen
    // stick ignores such presses).
    static bool IsPointerOverInterface(int fingerId);

    // Queues a press, a move or a release at a screen point (pixels, bottom-left origin) for a
    // later frame. Finger 0 goes through the mouse while it emulates touch; other fingers are
    // touches. Each queued action is fed on its own frame, in order, starting with the next.
    static void InjectPointerDown(Vector2 screenPoint, int fingerId = 0);
    static void InjectPointerMove(Vector2 screenPoint, int fingerId = 0);
    static void InjectPointerUp(Vector2 screenPoint, int fingerId = 0);
    // Queues a press and a release at the point (two frames).
    static void Click(Vector2 screenPoint, int fingerId = 0);
    // Queues a click at the centre of the control's rect (nothing when it has no rect below a
    // canvas). Returns whether the control is the one that would take it now (active, enabled,
    // on screen and not covered); a rect's click is queued either way, as a player's tap would be.
    static bool Click(const Selectable& control);
    // Queued actions not yet fed.
    static size_t PendingInjections();

    // Forgets pointers and queued input; enabled again (engine teardown).
    static void Reset();
};

}  // namespace Engine::UI
