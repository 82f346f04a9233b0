#pragma once
// An on-screen button of the cross-platform input layer (the jump button of the gameplay
// canvas): while a pointer presses it, the named button is held, so GetButtonDown("Jump") is
// true on the frame the press began, exactly as for the space key.
//
// Its visible form is built when it wakes unless the object already has a graphic: a disc of
// `color` with the label in the middle; it shows `pressedColor` while held. One pointer at a
// time presses it. Disabling it while pressed releases the button.
//
// Authored fields: "buttonName" ("Jump"), "label" (empty: the button name; "-" for none),
// "color", "pressedColor", "sprite" (resource path; empty: a drawn disc), "fontSize" (0: about a
// quarter of the button's height).
#include <memory>
#include <string>

#include "engine/Content/FieldList.h"
#include "engine/Math/Color.h"
#include "engine/Scene/Component.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/PointerHandler.h"
#include "engine/UI/Sprite.h"
#include "engine/UI/Text.h"

namespace CrossPlatformInput {

class TouchButton final : public Engine::Component, public Engine::UI::PointerHandler {
public:
    static void DescribeFields(Engine::FieldList<TouchButton>& f);

    // The CrossPlatformInputManager button it presses.
    std::string buttonName = "Jump";
    // Text on the button; empty: buttonName, "-": no label. Read when it wakes.
    std::string label;
    // Tint of the drawn face at rest and while pressed (an authored graphic keeps its own).
    Engine::Color color{1, 1, 1, 0.45f};
    Engine::Color pressedColor{1, 1, 1, 0.8f};
    // Picture of the drawn face; null: a disc.
    std::shared_ptr<Engine::UI::Sprite> sprite;
    // Label size in the button's units; 0: about a quarter of its height.
    int fontSize = 0;

    // True while a pointer presses it.
    bool IsPressed() const { return pointerId != NoPointer; }
    // The label built for it; null when it shows none.
    Engine::UI::Text* Label() const { return labelText.Get(); }

    // Lifecycle and pointer events (engine callbacks).
    bool WantsUpdate() const override { return false; }
    void Awake() override;
    void OnDisable() override;

    void OnPointerDown(const Engine::UI::PointerEventData& e) override;
    void OnPointerUp(const Engine::UI::PointerEventData& e) override;

private:
    static constexpr int NoPointer = -1000;
    void ShowPressed(bool on);

    Engine::Handle<Engine::UI::Graphic> face;
    Engine::Handle<Engine::UI::Text> labelText;
    bool builtFace = false;
    int pointerId = NoPointer;
};

}  // namespace CrossPlatformInput
