/*
 * Has CanvasWalk fill a list of placed graphics, then draws them in list order. The list outlives
 * Draw, so LastDrawCount can report its size until the next Draw or Reset.
 */
#include "engine/Interface/InterfaceRenderer.h"

#include "engine/Interface/Canvas.h"
#include "engine/Interface/Graphic.h"
#include "engine/Interface/Internal/CanvasWalk.h"

namespace Engine::UI {

namespace {
struct State {
    std::vector<PlacedGraphic> list;
    std::vector<Canvas*> layers;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void InterfaceRenderer::Draw(SpriteBatch& batch) {
    auto& s = S();
    CanvasWalk::Collect(s.list, s.layers);
    for (const PlacedGraphic& e : s.list) e.graphic->Draw(batch, e.rect, e.pixelsPerUnit);
}

size_t InterfaceRenderer::LastDrawCount() { return S().list.size(); }

void InterfaceRenderer::Reset() {
    S().list.clear();
    S().layers.clear();
}

}  // namespace Engine::UI
