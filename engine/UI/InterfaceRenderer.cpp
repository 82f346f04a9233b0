#include "engine/UI/InterfaceRenderer.h"

#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Internal/CanvasWalk.h"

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
