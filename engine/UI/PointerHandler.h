#pragma once
// Pointer events of the interface, delivered by the EventSystem to the first enabled component
// implementing PointerHandler on the hit graphic's object or its ancestors (buttons, toggles,
// sliders, the on-screen stick, game components):
//   OnPointerEnter / OnPointerExit   the pointer came over / left the handler's graphics
//   OnPointerDown                    a press began on it
//   OnDrag                           the pointer pressed on it moved (wherever it is now)
//   OnPointerUp                      the press that began on it ended (wherever it ended)
//   OnPointerClick                   the press began and ended on it
#include "engine/Math/Vector.h"

namespace Engine::UI {

struct PointerEventData {
    // The finger (0 is also the mouse while it emulates touch 0); -1 for the hovering mouse.
    int pointerId = 0;
    // Screen pixels, bottom-left origin.
    Vector2 position;
    // Movement since the previous event of this pointer.
    Vector2 delta;
    // Where the press began.
    Vector2 pressPosition;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // The events of the file comment; each does nothing unless overridden.
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
};

}  // namespace Engine::UI
