/*
 * Appends CanvasWalk's kept list to the batch in order, so later graphics cover earlier ones.
 */
#include "engine/UI/InterfaceRenderer.h"

#include "engine/UI/Graphic.h"
#include "engine/UI/Internal/CanvasWalk.h"

namespace Engine::UI {

namespace {
size_t lastDrawCount = 0;
}  // namespace

void InterfaceRenderer::Draw(SpriteBatch& batch) {
    const std::vector<PlacedGraphic>& list = CanvasWalk::Current();
    for (const PlacedGraphic& e : list) e.graphic->Draw(batch, e.rect, e.pixelsPerUnit);
    // Counts list entries, including a graphic whose Draw returned early, such as an Image filled
    // to 0.
    lastDrawCount = list.size();
}

size_t InterfaceRenderer::LastDrawCount() { return lastDrawCount; }

void InterfaceRenderer::Reset() {
    lastDrawCount = 0;
    CanvasWalk::Reset();
}

}  // namespace Engine::UI
