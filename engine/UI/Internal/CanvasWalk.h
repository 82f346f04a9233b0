#pragma once
// The interface as drawn this moment: every graphic enabled on an active object below an
// enabled canvas, with its screen rectangle, back to front. The draw pass draws this list in
// order and the event system hit-tests it from the end. Buffers are the caller's and keep their
// capacity, so a steady interface walks without allocating.
#include <vector>

#include "engine/Draw2D/Rect.h"

namespace Engine::UI {

class Canvas;
class Graphic;

struct PlacedGraphic {
    Graphic* graphic = nullptr;
    Rect rect;                // screen pixels, bottom-left origin
    float pixelsPerUnit = 1;  // screen pixels per local unit, vertically
    int sortOrder = 0;        // of the canvas layer it belongs to
};

class CanvasWalk {
public:
    // Clears `out` and fills it back to front; `layers` is scratch space for the canvases.
    static void Collect(std::vector<PlacedGraphic>& out, std::vector<Canvas*>& layers);
};

}  // namespace Engine::UI
