#include "engine/UI/Internal/CanvasWalk.h"

#include <cmath>
#include <cstdint>

#include "engine/Graphics/Screen.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/World.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/RectTransform.h"

namespace Engine::UI {

namespace {
// One object the walk passed, in walk order: parents before their children.
struct Node {
    const Transform* transform = nullptr;
    const RectTransform* rect = nullptr;  // null: the object takes its parent's rectangle
    Graphic* graphic = nullptr;           // the object's enabled graphic, if any
    int parent = -1;                      // index of the parent's node; -1 for a layer's canvas
    int sortOrder = 0;
    uint32_t transformVersion = 0;
};

struct State {
    std::vector<Node> nodes;
    std::vector<RectFrame> frames;
    std::vector<Canvas*> layers;
    std::vector<PlacedGraphic> list;
    bool built = false;
    uint64_t hierarchyVersion = 0;
    uint32_t layoutVersion = 0;
    int screenWidth = -1, screenHeight = -1;
};
State& S() {
    static State s;
    return s;
}

void AddNodes(const GameObject& go, int parent, int sortOrder, std::vector<Node>& nodes) {
    const int index = static_cast<int>(nodes.size());
    Node n;
    n.transform = &go.GetTransform();
    n.rect = go.GetComponent<RectTransform>();
    // One graphic per object, as in the authoring tool: the first one counts.
    if (Graphic* g = go.GetComponent<Graphic>(); g && g->Enabled()) n.graphic = g;
    n.parent = parent;
    n.sortOrder = sortOrder;
    n.transformVersion = n.transform->WorldVersion();
    nodes.push_back(n);
    for (const Transform* child : go.GetTransform().Children()) {
        const GameObject& c = child->GetGameObject();
        if (!c.ActiveInHierarchy()) continue;
        // A nested canvas with its own sorting is a layer of its own, drawn in its turn.
        if (const Canvas* nested = c.GetComponent<Canvas>(); nested && nested->Enabled() && nested->OverrideSorting()) continue;
        AddNodes(c, index, sortOrder, nodes);
    }
}

// The layers in drawing order and every object below them.
void BuildShape(State& s) {
    s.nodes.clear();
    s.layers.clear();
    for (Canvas* c : Canvas::AllCanvases())
        if (c->IsSortingRoot()) s.layers.push_back(c);
    // Insertion sort: stable, in place, and the list is short.
    for (size_t i = 1; i < s.layers.size(); ++i) {
        Canvas* c = s.layers[i];
        size_t j = i;
        while (j > 0 && s.layers[j - 1]->SortOrder() > c->SortOrder()) {
            s.layers[j] = s.layers[j - 1];
            --j;
        }
        s.layers[j] = c;
    }
    for (Canvas* c : s.layers) AddNodes(c->GetGameObject(), -1, c->SortOrder(), s.nodes);
}

// The rectangles of the kept shape; a layer whose canvas has no frame is left out.
void Place(State& s) {
    s.list.clear();
    s.frames.resize(s.nodes.size());
    bool layerPlaced = false;
    for (size_t i = 0; i < s.nodes.size(); ++i) {
        Node& n = s.nodes[i];
        n.transformVersion = n.transform->WorldVersion();
        if (n.parent < 0) {
            layerPlaced = RectTransform::ComputeFrame(n.transform->GetGameObject(), s.frames[i]);
        } else {
            if (!layerPlaced) continue;
            s.frames[i] = RectTransform::ChildFrame(s.frames[static_cast<size_t>(n.parent)], n.rect, *n.transform);
        }
        if (layerPlaced && n.graphic)
            s.list.push_back({n.graphic, s.frames[i].ScreenRect(), std::fabs(s.frames[i].scale.y), n.sortOrder});
    }
}

bool AnyMoved(const State& s) {
    for (const Node& n : s.nodes)
        if (n.transform->WorldVersion() != n.transformVersion) return true;
    return false;
}
}  // namespace

const std::vector<PlacedGraphic>& CanvasWalk::Current() {
    auto& s = S();
    const bool reshaped = !s.built || s.hierarchyVersion != World::HierarchyVersion() ||
                          s.layoutVersion != RectTransform::LayoutVersion();
    // Nodes are only read once the versions say every object in them is still there.
    if (reshaped) {
        BuildShape(s);
        s.built = true;
        s.hierarchyVersion = World::HierarchyVersion();
        s.layoutVersion = RectTransform::LayoutVersion();
    }
    if (reshaped || s.screenWidth != Screen::Width() || s.screenHeight != Screen::Height() || AnyMoved(s)) {
        s.screenWidth = Screen::Width();
        s.screenHeight = Screen::Height();
        Place(s);
    }
    return s.list;
}

void CanvasWalk::Reset() {
    auto& s = S();
    s.nodes.clear();
    s.frames.clear();
    s.layers.clear();
    s.list.clear();
    s.built = false;
}

}  // namespace Engine::UI
