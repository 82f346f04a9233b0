#pragma once
// Builders for interface tests: canvases whose units are pixels, elements placed by their
// bottom-left corner, and controls with a graphic to hit.
#include "engine/Scene/GameObject.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"

namespace Engine::UI::TestSupport {

// A root canvas of constant pixel size 1 (canvas units are screen pixels).
inline GameObject* MakeCanvas(const char* name, int sortOrder = 0) {
    GameObject* go = GameObject::Create(name);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvas->SetScaleFactor(1);
    canvas->SetSortOrder(sortOrder);
    return go;
}

// An element under parent with its bottom-left corner at `r.x, r.y` of the parent's rect.
inline GameObject* MakeElement(const char* name, GameObject* parent, Rect r) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetParent(&parent->GetTransform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({r.x, r.y});
    rt->SetSizeDelta({r.width, r.height});
    return go;
}

// An element stretched over its whole parent.
inline GameObject* MakeFullScreen(const char* name, GameObject* parent) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetParent(&parent->GetTransform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return go;
}

// A button with an image at r, counting its clicks into `clicks`.
inline Button* MakeButton(const char* name, GameObject* parent, Rect r, int* clicks = nullptr) {
    GameObject* go = MakeElement(name, parent, r);
    go->AddComponent<Image>();
    auto* button = go->AddComponent<Button>();
    if (clicks) button->onClick.AddListener([clicks] { ++*clicks; });
    return button;
}

}  // namespace Engine::UI::TestSupport
