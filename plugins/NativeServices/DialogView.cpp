/*
 * Turns a DialogRecord into a panel of UI objects on a modal layer. Build first adds up the
 * heights from top to bottom, then creates the shadow, the card, the texts and the buttons from
 * those figures. A press only reports the dialog's id and the button's label to
 * NativeDialogs::Answer; the panel is taken down separately, by passing the pointer Build returned
 * to Close. FindButton searches such a panel by label. No state is kept here between calls.
 */
#include "plugins/NativeServices/DialogView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/Button.h"
#include "engine/UI/FontAsset.h"
#include "engine/UI/Image.h"
#include "engine/UI/ModalLayer.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "plugins/NativeServices/NativeDialogs.h"

namespace NativeServices {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
using namespace Engine::UI;

namespace {
constexpr float CardWidth = 860;
constexpr float Margin = 40;
constexpr float TitleHeight = 64;
constexpr float ButtonHeight = 104;
constexpr float Line = 2;
const Color CardColor{0.965f, 0.965f, 0.975f, 1};
const Color ShadowColor{0, 0, 0, 0.3f};
const Color LineColor{0.78f, 0.78f, 0.8f, 1};
const Color TitleColor{0.08f, 0.08f, 0.1f, 1};
const Color MessageColor{0.2f, 0.2f, 0.24f, 1};
const Color ButtonTextColor{0.0f, 0.42f, 0.9f, 1};

// A child whose rect hangs from its parent's top centre: `top` units down, `width` x `height`.
RectTransform* TopChild(const char* name, GameObject& parent, float top, float width, float height) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetParent(&parent.GetTransform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetAnchoredPosition({0, -top});
    rt->SetSizeDelta({width, height});
    return rt;
}

Text* AddLabel(GameObject& go, const std::string& text, int size, Color color, const char* font) {
    auto* label = go.AddComponent<Text>();
    label->SetText(text);
    label->SetFont(Engine::Resources::Load<FontAsset>(font));
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(Engine::TextAnchor::MiddleCenter);
    // Dialog texts are shown as they come, so markup characters in them are not interpreted.
    label->SetRichText(false);
    // The label covers its whole button; as a raycast target it could take the press meant for the
    // button's face.
    label->SetRaycastTarget(false);
    return label;
}

// A thin line `top` units below the parent's top, shifted sideways by offset.x.
void AddRule(GameObject& parent, float top, Vector2 offset, float width, float height) {
    RectTransform* rule = TopChild("Rule", parent, top, width, height);
    // TopChild centres the rule, so the position is set again to add the sideways shift; a
    // negative x moves it left.
    rule->SetAnchoredPosition({offset.x, -top});
    auto* image = rule->GetGameObject().AddComponent<Image>();
    image->SetColor(LineColor);
    image->SetRaycastTarget(false);
}

void AddButton(GameObject& card, uint64_t id, const std::string& label, Vector2 topLeft, Vector2 size) {
    GameObject* go = GameObject::Create("Button " + label);
    go->GetTransform().SetParent(&card.GetTransform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({topLeft.x, -topLeft.y});
    rt->SetSizeDelta(size);
    auto* face = go->AddComponent<Image>();
    face->SetColor(CardColor);
    auto* button = go->AddComponent<Button>();
    button->SetTargetGraphic(face);
    // The id and label are captured by value because the listener runs long after Build's
    // reference to the record may have ended.
    button->onClick.AddListener([id, label] { NativeDialogs::Answer(id, label); });

    GameObject* text = GameObject::Create("Label");
    text->GetTransform().SetParent(&go->GetTransform(), false);
    auto* trt = text->AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero size delta make the label fill the button.
    trt->SetAnchors({0, 0}, {1, 1});
    trt->SetSizeDelta({0, 0});
    AddLabel(*text, label, 36, ButtonTextColor, FontAsset::DefaultPath);
}
}  // namespace

GameObject* DialogView::Build(const DialogRecord& dialog) {
    const char* name = dialog.kind == DialogKind::ShareSheet     ? "Native Share Sheet"
                       : dialog.kind == DialogKind::RatingPrompt ? "Native Rating Prompt"
                                                                 : "Native Alert";
    GameObject* panel = ModalLayer::Open(name, {0, 0, 0, 0.45f}, OrderOffset);
    // A native dialog belongs to the application, not to the scene that asked for it.
    Engine::DontDestroyOnLoad(&panel->GetTransform().Root().GetGameObject());

    // Measure first: long share texts and store messages must fit the card.
    const float inner = CardWidth - 2 * Margin;
    // With a title, a one-line message and two buttons, y goes from 30 to 94 after the title, to
    // 142 after a message of the least height 48, and to 172 after the lower gap. The card is then
    // 172 + 104 = 276 high; three stacked buttons make it 172 + 312 = 484.
    float y = Margin * 0.75f;
    const float titleTop = y;
    if (!dialog.title.empty()) y += TitleHeight;
    const float messageTop = y;
    float messageHeight = 0;
    Text* message = nullptr;
    GameObject* messageObject = nullptr;
    if (!dialog.message.empty()) {
        // Made before the card exists, since its wrapped height decides the card's size; it is
        // parented and placed further down.
        messageObject = GameObject::Create("Message");
        message = AddLabel(*messageObject, dialog.message, 30, MessageColor, FontAsset::DefaultPath);
        messageHeight = std::max(48.0f, message->PreferredSize(inner).y + 12);
        y += messageHeight;
    }
    y += Margin * 0.75f;
    const size_t count = dialog.buttons.size();
    const bool stacked = count > 2;
    const float buttonsTop = y;
    const float cardHeight = y + (stacked ? ButtonHeight * static_cast<float>(count) : (count ? ButtonHeight : 0));

    // Created before the card so that it comes earlier among the panel's children and lies beneath
    // it; it is 12 units larger each way and 4 units lower.
    GameObject* shadow = GameObject::Create("Shadow");
    shadow->GetTransform().SetParent(&panel->GetTransform(), false);
    auto* srt = shadow->AddComponent<RectTransform>();
    srt->SetSizeDelta({CardWidth + 12, cardHeight + 12});
    srt->SetAnchoredPosition({0, -4});
    shadow->AddComponent<Image>()->SetColor(ShadowColor);

    GameObject* card = GameObject::Create("Card");
    card->GetTransform().SetParent(&panel->GetTransform(), false);
    card->AddComponent<RectTransform>()->SetSizeDelta({CardWidth, cardHeight});
    card->AddComponent<Image>()->SetColor(CardColor);

    if (!dialog.title.empty()) {
        RectTransform* title = TopChild("Title", *card, titleTop, inner, TitleHeight);
        AddLabel(title->GetGameObject(), dialog.title, 40, TitleColor, "Fonts/DejaVuSans-Bold");
    }
    if (messageObject) {
        messageObject->GetTransform().SetParent(&card->GetTransform(), false);
        auto* mrt = messageObject->AddComponent<RectTransform>();
        mrt->SetAnchors({0.5f, 1}, {0.5f, 1});
        mrt->SetPivot({0.5f, 1});
        mrt->SetAnchoredPosition({0, -messageTop});
        mrt->SetSizeDelta({inner, messageHeight});
    }

    for (size_t i = 0; i < count; ++i) {
        float fi = static_cast<float>(i);
        if (stacked) {
            // Each row spends its first 2 units on the rule and the other 102 on the button. With
            // buttonsTop at 172 the third row starts at 380 and its button ends at 484, the card's
            // lower edge.
            AddRule(*card, buttonsTop + ButtonHeight * fi, {0, 0}, CardWidth, Line);
            AddButton(*card, dialog.id, dialog.buttons[i], {0, buttonsTop + ButtonHeight * fi + Line},
                      {CardWidth, ButtonHeight - Line});
        } else {
            // One or two buttons share a single row; count cannot be zero inside the loop, so the
            // division holds.
            float width = CardWidth / static_cast<float>(count);
            AddButton(*card, dialog.id, dialog.buttons[i], {width * fi, buttonsTop + Line}, {width, ButtonHeight - Line});
            // Buttons are placed from the card's left edge but rules from its centre, hence the
            // half width taken off: for the second of two buttons 430 - 430 = 0, the middle. Added
            // after both buttons, the divider lies over their shared edge.
            if (i > 0) AddRule(*card, buttonsTop, {width * fi - CardWidth * 0.5f, 0}, Line, ButtonHeight);
        }
    }
    if (count && !stacked) AddRule(*card, buttonsTop, {0, 0}, CardWidth, Line);
    return panel;
}

void DialogView::Close(GameObject* panel) { ModalLayer::Close(panel); }

// Compares the text shown on each button with the label, exactly and including case. Buttons
// without a text are passed over, the first match wins when labels repeat, and null means that
// none matched.
Button* DialogView::FindButton(GameObject& panel, std::string_view label) {
    std::vector<Button*> buttons;
    panel.GetComponentsInChildren(buttons);
    for (Button* b : buttons) {
        Text* text = b->GetGameObject().GetComponentInChildren<Text>();
        if (text && text->GetText() == label) return b;
    }
    return nullptr;
}

}  // namespace NativeServices
