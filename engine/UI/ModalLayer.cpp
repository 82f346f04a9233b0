/*
 * Builds a dialog overlay as one small tree, a root canvas holding a blocker and a panel, and
 * destroys it whole by climbing from the panel to its root.
 */
#include "engine/UI/ModalLayer.h"

#include "engine/Scene/GameObject.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"

namespace Engine::UI {

namespace {
GameObject* FullScreenChild(const std::string& name, GameObject& parent) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetParent(&parent.GetTransform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    // Corner anchors with a zero size delta make the child exactly its parent's size.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return go;
}
}  // namespace

GameObject* ModalLayer::Open(const std::string& name, Color dim, int orderOffset) {
    GameObject* root = GameObject::Create(name);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortOrder(SortOrder + orderOffset);
    // Created before the panel, so the dialog's content draws over it.
    GameObject* blocker = FullScreenChild("Blocker", *root);
    auto* image = blocker->AddComponent<Image>();
    image->SetColor(dim);
    return FullScreenChild("Panel", *root);
}

void ModalLayer::Close(GameObject* panel) {
    if (!panel || !panel->IsAlive()) return;
    Destroy(&panel->GetTransform().Root().GetGameObject());
}

}  // namespace Engine::UI
