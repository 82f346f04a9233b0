#pragma once
// The host of the native dialogs (alerts, the share sheet, the rating prompt): it queues them,
// shows the first one as a modal overlay above every game canvas (the rest wait their turn, as
// native alerts do), takes the answer (a click on one of its buttons, or code) and delivers it
// to the dialog's completion on the main thread on a later frame: never inside the call that
// opened the dialog, nor inside the call or click that answered it.
//
// Tests and the headless autoplay bot answer dialogs by code:
//   ASSERT_TRUE(NativeDialogs::IsOpen());
//   EXPECT_EQ(NativeDialogs::Current()->title, "Purchase Failed");
//   NativeDialogs::Press("Ok");          // completion runs during the next frame
//   NativeDialogs::SetAutoAnswer({.enabled = true, .delaySeconds = 0.5});
//
// Frame pairing: answers are delivered in the frame phase after Update (with finished web
// requests) of the first frame after the one they were given in. The overlay exists headless
// too, so pointer tests can click it; it is simply not drawn there. Overlays survive scene loads.
//
// Main thread only. Everything is reset when the engine stops.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "plugins/NativeServices/DialogRecord.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Button;
}

namespace NativeServices {

// Answers dialogs without a player: after the current dialog has been shown for delaySeconds of
// real time, press its first (or last) button.
struct AutoAnswerPolicy {
    enum class Choice { FirstButton, LastButton };
    bool enabled = false;
    double delaySeconds = 0.5;
    Choice choice = Choice::FirstButton;
};

class NativeDialogs {
public:
    // Called with the answered record when its answer is delivered.
    using Delivery = std::function<void(const DialogRecord& answered)>;

    // Queues a dialog (id, openedFrame and answer fields are filled in) and shows it at once
    // when no other is open; returns its id. For the services; game code uses NativeBinding.
    static uint64_t Open(DialogRecord request, Delivery deliver);

    // True while a dialog is open (shown or waiting).
    static bool IsOpen();
    // The dialog shown now; null when none. Valid until the next Open or Answer.
    static const DialogRecord* Current();
    // Dialogs open, the shown one included.
    static int OpenCount();
    // Presses the button with this label on the shown dialog; false (nothing happens) when no
    // dialog is shown or it has no such button.
    static bool Press(std::string_view label);
    // Closes the shown share sheet with a result (SHARED presses "Share", CLOSED "Cancel");
    // false when the shown dialog is not a share sheet.
    static bool DismissShareSheet(ShareResult result);
    // Answers the dialog with that id (its overlay's buttons call this); false when it is not
    // the shown dialog or has no such button.
    static bool Answer(uint64_t id, std::string_view label);

    // The shown dialog's overlay panel; null when none.
    static Engine::GameObject* CurrentView();
    // The button of the shown overlay with this label; null when none.
    static Engine::UI::Button* ViewButton(std::string_view label);

    static void SetAutoAnswer(const AutoAnswerPolicy& policy);
    static const AutoAnswerPolicy& GetAutoAnswer();

    // Every dialog opened since the engine started, in opening order, with its answer.
    static const std::vector<DialogRecord>& History();
    // The record with that id; null when unknown. Valid until the next Open.
    static const DialogRecord* Find(uint64_t id);
    // Number of dialogs of a kind opened since the engine started.
    static int CountOpened(DialogKind kind);

    // Subsystem hooks (NativeBinding's subsystem calls them).
    static void Install();
    static void Uninstall();
};

}  // namespace NativeServices
