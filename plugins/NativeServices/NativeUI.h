#pragma once
// Native alert dialogs and the anchor of popover views (reached as NativeBinding::UI()).
//
//   NativeBinding::UI().ShowAlertDialogWithSingleButton("Purchase Failed", text, "Ok");
//   NativeBinding::UI().ShowAlertDialogWithMultipleButtons("Confirm your purchase", text,
//       {"Purchase", "Cancel"}, this, &PTK_StoreManager::ConfirmItemPurchase);
//
// Showing an alert never blocks: the call returns at once and the completion receives the
// pressed label on a later frame (see NativeDialogs). A completion bound to a component is
// skipped when that component has been destroyed by then. Each alert opened writes the trace
// event "dialog" with its title as "name".
#include <functional>
#include <string>
#include <vector>

#include "engine/Events/Event.h"
#include "engine/Math/Vector.h"

namespace NativeServices {

class NativeUI {
public:
    using AlertCompletion = std::function<void(const std::string& pressedButton)>;

    // An alert with one button; the completion (optional) gets that button's label.
    void ShowAlertDialogWithSingleButton(const std::string& title, const std::string& message, const std::string& button,
                                         AlertCompletion onCompletion = {});
    template <class C, class M>
    void ShowAlertDialogWithSingleButton(const std::string& title, const std::string& message, const std::string& button,
                                         C* target, M method) {
        Engine::Event<const std::string&> completion;
        completion.Add(target, method);
        ShowAlert("ShowAlertDialogWithSingleButton", title, message, {button}, std::move(completion));
    }
    // An alert with its buttons in the given order; the completion gets the pressed label. An
    // empty list gets a single "Ok" (logged) so the alert can be closed.
    void ShowAlertDialogWithMultipleButtons(const std::string& title, const std::string& message,
                                            std::vector<std::string> buttons, AlertCompletion onCompletion = {});
    template <class C, class M>
    void ShowAlertDialogWithMultipleButtons(const std::string& title, const std::string& message,
                                            std::vector<std::string> buttons, C* target, M method) {
        Engine::Event<const std::string&> completion;
        completion.Add(target, method);
        ShowAlert("ShowAlertDialogWithMultipleButtons", title, message, std::move(buttons), std::move(completion));
    }

    // Where popover views (the share sheet on tablets) point, in screen pixels (bottom-left).
    void SetPopoverPoint(Engine::Vector2 screenPoint);
    // Points popovers at Input::LastTouchPosition().
    void SetPopoverPointAtLastTouchPosition();
    // The point set last; (0, 0) until set.
    Engine::Vector2 PopoverPoint() const { return popoverPoint; }

    // Back to the start state (engine teardown).
    void Reset();

private:
    void ShowAlert(const char* call, const std::string& title, const std::string& message, std::vector<std::string> buttons,
                   Engine::Event<const std::string&> completion);

    Engine::Vector2 popoverPoint;
};

}  // namespace NativeServices
