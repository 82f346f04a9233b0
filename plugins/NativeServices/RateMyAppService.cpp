/*
 * Asks the player to rate the game through a native dialog and reacts to the answer.
 * AskForReviewNow builds the request from the settings and keeps the identifier of the dialog it
 * opens; the dialog's callback leads to Answered, which counts the press, raises the event and
 * opens the store link.
 */
#include "plugins/NativeServices/RateMyAppService.h"

#include "engine/Diagnostics/Trace.h"
#include "engine/Platform/Application.h"
#include "plugins/NativeServices/NativeBinding.h"
#include "plugins/NativeServices/NativeDialogs.h"

namespace NativeServices {

void RateMyAppService::AskForReviewNow() {
    ++requests;
    NativeBinding::Recording().Add("AskForReviewNow");
    Engine::Trace::Write("rating_prompt");
    // The count, the recording and the trace event come before this test, so a repeated ask still
    // shows up in all three.
    if (IsPromptOpen()) return;

    const std::string& product = Engine::Application::ProductName();
    DialogRecord request;
    request.kind = DialogKind::RatingPrompt;
    request.title = settings.title.empty() ? "Rate " + product : settings.title;
    request.message = settings.message.empty()
                          ? "If you enjoy playing " + product +
                                ", would you mind taking a moment to rate it? It won't take more than a minute. "
                                "Thanks for your support!"
                          : settings.message;
    request.buttons = {settings.rateButton, settings.remindLaterButton, settings.dontAskButton};
    openPrompt = NativeDialogs::Open(std::move(request), [this](const DialogRecord& answered) { Answered(answered); });
}

bool RateMyAppService::IsPromptOpen() const {
    // An identifier of 0 means no prompt was opened. Answered need not clear it, because a record
    // that is gone or already answered counts as closed here.
    const DialogRecord* r = openPrompt ? NativeDialogs::Find(openPrompt) : nullptr;
    return r && !r->answered;
}

void RateMyAppService::Answered(const DialogRecord& answered) {
    // The prompt's first button rates, whatever the settings say by the time it is answered.
    if (answered.buttons.empty() || answered.pressedButton != answered.buttons.front()) return;
    ++ratePresses;
    // The count is raised first, so a handler reading RateUsPressedCount sees this press included.
    OnRateUsPressed.Raise();
    if (!settings.storeUrl.empty()) Engine::Application::OpenURL(settings.storeUrl);
}

void RateMyAppService::Reset() {
    OnRateUsPressed.Clear();
    settings = RateMyAppSettings{};
    requests = ratePresses = 0;
    openPrompt = 0;
}

}  // namespace NativeServices
