/*
 * Opens a share dialog and reports how it was closed. The public overloads wrap their callback in
 * an event, and Show turns the sheet into a dialog request whose answer raises that event.
 */
#include "plugins/NativeServices/SharingService.h"

#include "engine/Diagnostics/Trace.h"
#include "plugins/NativeServices/NativeBinding.h"
#include "plugins/NativeServices/NativeDialogs.h"

namespace NativeServices {

void SharingService::ShowView(const ShareSheet& sheet, ShareCompletion onCompletion) {
    Engine::Event<ShareResult> completion;
    // An empty std::function is never added, so without a completion the event is raised with no
    // handler to call.
    if (onCompletion) completion.AddFunction(std::move(onCompletion));
    Show(sheet, std::move(completion));
}

void SharingService::Show(const ShareSheet& sheet, Engine::Event<ShareResult> completion) {
    NativeBinding::Recording().Add("ShowView", sheet.text);
    DialogRecord request;
    request.kind = DialogKind::ShareSheet;
    request.title = SheetTitle;
    // The link goes on its own line under the text; without one there is no trailing line break.
    request.message = sheet.url.empty() ? sheet.text : sheet.text + "\n" + sheet.url;
    request.buttons = {ShareSheet::ShareButton, ShareSheet::CancelButton};
    request.shareText = sheet.text;
    request.shareUrl = sheet.url;
    // The callback owns the event, so the completion outlives this call.
    NativeDialogs::Open(std::move(request),
                        [completion = std::move(completion)](const DialogRecord& answered) { completion.Raise(answered.shareResult); });
    Engine::Trace::Write("dialog", {{"name", SheetTitle}});
}

}  // namespace NativeServices
