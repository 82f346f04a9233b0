#include "engine/UI/Internal/CanvasWalk.h"

#include <cmath>

#include "engine/Scene/GameObject.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"

namespace Engine::UI {

namespace {
void Walk(const GameObject& go, const RectFrame& frame, int sortOrder, std::vector<PlacedGraphic>& out) {
    // One graphic per object, as in the authoring tool: the first one counts.
    if (Graphic* g = go.GetComponent<Graphic>(); g && g->Enabled())
        out.push_back({g, frame.ScreenRect(), std::fabs(frame.scale.y), sortOrder});
    for (const Transform* child : go.GetTransform().Children()) {
        const GameObject& c = child->GetGameObject();
        if (!c.ActiveInHierarchy()) continue;
        // A nested canvas with its own sorting is a layer of its own, drawn in its turn.
        if (const Canvas* nested = c.GetComponent<Canvas>(); nested && nested->Enabled() && nested->OverrideSorting()) continue;
        Walk(c, RectTransform::ChildFrame(frame, c), sortOrder, out);
    }
}
}  // namespace

void CanvasWalk::Collect(std::vector<PlacedGraphic>& out, std::vector<Canvas*>& layers) {
    out.clear();
    layers.clear();
    for (Canvas* c : Canvas::AllCanvases())
        if (c->IsSortingRoot()) layers.push_back(c);
    // Insertion sort: stable, in place, and the list is short.
    for (size_t i = 1; i < layers.size(); ++i) {
        Canvas* c = layers[i];
        size_t j = i;
        while (j > 0 && layers[j - 1]->SortOrder() > c->SortOrder()) {
            layers[j] = layers[j - 1];
            --j;
        }
        layers[j] = c;
    }
    for (Canvas* c : layers) {
        RectFrame frame;
        if (!RectTransform::ComputeFrame(c->GetGameObject(), frame)) continue;
        Walk(c->GetGameObject(), frame, c->SortOrder(), out);
    }
}

}  // namespace Engine::UI
