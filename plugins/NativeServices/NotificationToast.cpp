/*
 * Builds the on-screen card for a notification as a small object tree: a root with its own canvas,
 * a card under it, and two text lines under the card. Show creates the tree and returns the root,
 * and Close destroys it. Nothing is remembered between the calls, so the caller keeps the returned
 * root and hands it back to Close.
 */
#include "plugins/NativeServices/NotificationToast.h"

#include <string>

#include "engine/Platform/Application.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/FontAsset.h"
#include "engine/UI/Image.h"
#include "engine/UI/ModalLayer.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "plugins/NativeServices/DialogView.h"

namespace NativeServices {

using Engine::Color;
using Engine::GameObject;
using namespace Engine::UI;

// With the toast at ModalLayer::SortOrder + 200, this holds only while DialogView::OrderOffset
// stays below 200.
static_assert(NotificationToast::SortOrder > ModalLayer::SortOrder + DialogView::OrderOffset,
              "a toast shows above the native dialogs");

namespace {
constexpr float CardWidth = 980;
constexpr float CardHeight = 150;
constexpr float Margin = 28;
const Color CardColor{0.11f, 0.12f, 0.15f, 0.94f};
const Color TitleColor{0.95f, 0.95f, 0.97f, 1};
const Color BodyColor{0.78f, 0.8f, 0.84f, 1};

// A text line hanging `top` units below the card's top edge.
void AddLine(GameObject& card, const char* name, const std::string& text, float top, float height, int size,
             Color color, const char* font) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetParent(&card.GetTransform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    // The line stretches between the card's left and right edges, so the size delta below is added
    // to the card's width: 980 - 2 * 28 leaves 924 units for the text.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetAnchoredPosition({0, -top});
    rt->SetSizeDelta({-2 * Margin, height});
    auto* label = go->AddComponent<Text>();
    label->SetText(text);
    label->SetFont(Engine::Resources::Load<FontAsset>(font));
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(Engine::TextAnchor::MiddleLeft);
    // Markup characters in a title or message are shown as typed.
    label->SetRichText(false);
    label->SetRaycastTarget(false);
}
}  // namespace

GameObject* NotificationToast::Show(const CrossPlatformNotification& notification) {
    GameObject* root = GameObject::Create("Notification Toast");
    root->AddComponent<Canvas>()->SetSortOrder(SortOrder);
    Engine::DontDestroyOnLoad(root);

    GameObject* card = GameObject::Create("Card");
    card->GetTransform().SetParent(&root->GetTransform(), false);
    auto* rt = card->AddComponent<RectTransform>();
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetAnchoredPosition({0, -Margin});
    rt->SetSizeDelta({CardWidth, CardHeight});
    auto* face = card->AddComponent<Image>();
    face->SetColor(CardColor);
    // The card face and both text lines opt out of raycasts; a graphic added to the card has to do
    // the same, or it would catch pointer input meant for the game.
    face->SetRaycastTarget(false);

    const std::string& title = notification.androidProperties.contentTitle.empty()
                                   ? Engine::Application::ProductName()
                                   : notification.androidProperties.contentTitle;
    // The title covers 18 to 70 units below the card's top and the message 74 to 130, which leaves
    // 20 free at the bottom of the 150-unit card; a taller line needs a larger CardHeight.
    AddLine(*card, "Title", title, 18, 52, 34, TitleColor, "Fonts/DejaVuSans-Bold");
    AddLine(*card, "Message", notification.alertBody, 74, 56, 28, BodyColor, FontAsset::DefaultPath);
    return root;
}

void NotificationToast::Close(GameObject* toast) {
    if (toast && toast->IsAlive()) Engine::Destroy(toast);
}

}  // namespace NativeServices
