#pragma once
// A push button: a click (a press that begins and ends on it) raises onClick while it is
// interactable and enabled on an active object. Listeners are added in code:
//   play->onClick.Add(this, &MainMenu::OnPlay);
//   play->onClick.RemoveAllListeners();
// Authored fields: those of Selectable.
#include "engine/UI/InterfaceEvent.h"
#include "engine/UI/Selectable.h"

namespace Engine::UI {

class Button final : public Selectable {
public:
    // The authored fields named in the file comment.
    static void DescribeFields(FieldList<Button>& f);

    // Raised on each click, after the press ended.
    InterfaceEvent<> onClick;

    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace Engine::UI
