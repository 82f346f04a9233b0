#pragma once
// The interface as drawn this moment: every graphic enabled on an active object below an
// enabled canvas, with its screen rectangle, back to front. The draw pass draws this list in
// order and the event system hit-tests it from the end.
//
// The list is kept between calls. Its shape (which objects, in which layer and order) is walked
// again only when the world's hierarchy has changed (World::HierarchyVersion: parents,
// activation, components added, enabled or destroyed) or a layout field has
// (RectTransform::LayoutVersion); the rectangles are recomputed from the kept shape only when an
// element's Transform has moved or scaled or the screen size has changed. A steady interface
// costs one version check per element and allocates nothing.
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
    // The list, brought up to date; valid until the next call.
    static const std::vector<PlacedGraphic>& Current();
    // Forgets the kept list (engine teardown).
    static void Reset();
};

}  // namespace Engine::UI
