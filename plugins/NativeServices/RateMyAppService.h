#pragma once
// The rating prompt (reached as NativeBinding::RateMyApp()).
//
//   NativeBinding::RateMyApp().OnRateUsPressed.Add(this, &PTK_GamePlay::UserRatedApp);
//   NativeBinding::RateMyApp().AskForReviewNow();
//
// AskForReviewNow shows the prompt at once (unless it is already up), whatever was answered
// before, and writes the trace event "rating_prompt". Its buttons are "Rate It Now", "Remind Me
// Later" and "No, Thanks"; pressing the first raises OnRateUsPressed on a later frame and then
// opens the store link when one is set in Settings().
#include <cstdint>
#include <string>

#include "engine/Events/Event.h"
#include "plugins/NativeServices/DialogRecord.h"

namespace NativeServices {

// What the prompt says; empty title and message are made from the product name.
struct RateMyAppSettings {
    std::string title;    // empty: "Rate <product name>"
    std::string message;  // empty: a request naming the product
    // The three buttons, in order; the first one rates.
    std::string rateButton = "Rate It Now";
    std::string remindLaterButton = "Remind Me Later";
    std::string dontAskButton = "No, Thanks";
    // Opened (engine/Platform/Application OpenURL) after OnRateUsPressed; empty: none.
    std::string storeUrl;
};

class RateMyAppService {
public:
    // Raised when the player chose to rate, on the frame the answer is delivered.
    Engine::Event<> OnRateUsPressed;

    // Shows the rating prompt now; a second ask while it is up is recorded but shows no second one.
    void AskForReviewNow();
    // Asks since the engine started.
    int RequestCount() const { return requests; }
    // Times the player chose to rate.
    int RateUsPressedCount() const { return ratePresses; }
    // Whether the prompt is open (shown or waiting behind another dialog).
    bool IsPromptOpen() const;
    // The prompt's texts and store link; changes apply to the next prompt.
    RateMyAppSettings& Settings() { return settings; }

    // Back to the start state: no subscribers, no counts, default settings (engine teardown).
    void Reset();

private:
    void Answered(const DialogRecord& answered);

    RateMyAppSettings settings;
    int requests = 0;
    int ratePresses = 0;
    uint64_t openPrompt = 0;
};

}  // namespace NativeServices
