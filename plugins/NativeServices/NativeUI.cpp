/*
 * Turns alert requests into dialogs and keeps the popover anchor. The public alert calls wrap
 * their completion in an event and meet in ShowAlert, which records the call, opens the dialog and
 * passes the pressed label on when NativeDialogs delivers the answer. Setting the popover point
 * records it as well.
 */
#include "plugins/NativeServices/NativeUI.h"

#include <cstdio>

#include "engine/Core/Log.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Input/Input.h"
#include "plugins/NativeServices/NativeBinding.h"
#include "plugins/NativeServices/NativeDialogs.h"

namespace NativeServices {

void NativeUI::ShowAlertDialogWithSingleButton(const std::string& title, const std::string& message,
                                               const std::string& button, AlertCompletion onCompletion) {
    Engine::Event<const std::string&> completion;
    // Calling an empty std::function throws, so one is added to the event only when the caller
    // gave a completion.
    if (onCompletion) completion.AddFunction(std::move(onCompletion));
    ShowAlert("ShowAlertDialogWithSingleButton", title, message, {button}, std::move(completion));
}

void NativeUI::ShowAlertDialogWithMultipleButtons(const std::string& title, const std::string& message,
                                                  std::vector<std::string> buttons, AlertCompletion onCompletion) {
    Engine::Event<const std::string&> completion;
    if (onCompletion) completion.AddFunction(std::move(onCompletion));
    ShowAlert("ShowAlertDialogWithMultipleButtons", title, message, std::move(buttons), std::move(completion));
}

void NativeUI::ShowAlert(const char* call, const std::string& title, const std::string& message,
                         std::vector<std::string> buttons, Engine::Event<const std::string&> completion) {
    NativeBinding::Recording().Add(call, title);
    if (buttons.empty()) {
        Engine::Log::Warning("NativeServices: alert '", title, "' has no buttons; showing \"Ok\"");
        buttons.push_back("Ok");
    }
    DialogRecord request;
    request.kind = DialogKind::Alert;
    request.title = title;
    request.message = message;
    request.buttons = std::move(buttons);
    // The lambda owns the event, so the completion lives as long as the queued dialog. Open does
    // not run it, so the trace line below is written before any completion is called.
    NativeDialogs::Open(std::move(request),
                        [completion = std::move(completion)](const DialogRecord& answered) { completion.Raise(answered.pressedButton); });
    Engine::Trace::Write("dialog", {{"name", title}});
}

void NativeUI::SetPopoverPoint(Engine::Vector2 screenPoint) {
    popoverPoint = screenPoint;
    char detail[64];
    // %g keeps up to six significant digits and drops trailing zeros, so the point (12.5, 300) is
    // recorded as "12.5 300".
    std::snprintf(detail, sizeof detail, "%g %g", static_cast<double>(screenPoint.x), static_cast<double>(screenPoint.y));
    NativeBinding::Recording().Add("SetPopoverPoint", detail);
}

void NativeUI::SetPopoverPointAtLastTouchPosition() { SetPopoverPoint(Engine::Input::LastTouchPosition()); }

void NativeUI::Reset() { popoverPoint = {}; }

}  // namespace NativeServices
