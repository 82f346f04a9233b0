#pragma once
// The visible form of a native dialog: a modal overlay (engine/UI/ModalLayer) dimming the
// game, with a card in the middle holding the title, the message and one button per label (in a
// row for one or two, stacked for more). Clicking a button answers the dialog through
// NativeDialogs::Answer. The overlay survives scene loads; Close destroys it.
#include <string_view>

#include "plugins/NativeServices/DialogRecord.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Button;
}

namespace NativeServices {

class DialogView {
public:
    // Sort offset above ModalLayer::SortOrder, so native dialogs cover the game's own overlays.
    static constexpr int OrderOffset = 100;

    // Builds the overlay for the dialog and returns its panel.
    static Engine::GameObject* Build(const DialogRecord& dialog);
    // Destroys the overlay of a panel from Build; safe on null.
    static void Close(Engine::GameObject* panel);
    // The button labelled `label` under the panel; null when none.
    static Engine::UI::Button* FindButton(Engine::GameObject& panel, std::string_view label);
};

}  // namespace NativeServices
