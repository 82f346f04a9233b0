#pragma once
// The native-services plug-in: one entry point per device service, each an object that lives
// for the whole engine run and is reset when the engine stops.
//
//   NativeBinding::UI()          alerts with one or several buttons, the popover anchor
//   NativeBinding::Sharing()     the share sheet
//   NativeBinding::RateMyApp()   the rating prompt and its rate-us-pressed event
//   NativeBinding::Notifications()  local notifications, their schedule and events
//   NativeBinding::GameServices()   the game-services settings with the leaderboard list
//
// Dialogs are shown and answered through NativeDialogs (modal overlays; answered by code in
// tests and by the auto-answer policy in headless bot runs); completions arrive on a later
// frame. The notification schedule persists in the data folder across runs.
//
// Main thread only.
#include "plugins/Common/CallLog.h"
#include "plugins/NativeServices/GameService.h"
#include "plugins/NativeServices/NativeUI.h"
#include "plugins/NativeServices/NotificationService.h"
#include "plugins/NativeServices/RateMyAppService.h"
#include "plugins/NativeServices/SharingService.h"

namespace NativeServices {

class NativeBinding {
public:
    // Alerts and the popover anchor; valid for the whole process, reset at engine stop.
    static NativeUI& UI();
    // The share sheet; same lifetime.
    static SharingService& Sharing();
    // The rating prompt and its event; same lifetime (subscribers are dropped at engine stop).
    static RateMyAppService& RateMyApp();
    // Local notifications; same lifetime (subscribers and the in-memory schedule are dropped at
    // engine stop, the schedule file stays).
    static NotificationService& Notifications();
    // The game-services settings; same lifetime (reloaded after engine stop).
    static GameService& GameServices();

    // What was asked of every service: ShowAlertDialogWithSingleButton, ShowAlertDialogWith-
    // MultipleButtons (detail: the title), SetPopoverPoint ("x y"), ShowView (the share text),
    // AskForReviewNow, CancelAllLocalNotifications, ClearNotifications, RegisterNotificationTypes
    // (the bit set), ScheduleLocalNotification (the identifier), RegisterForRemoteNotifications.
    // The dialogs themselves, with their answers: NativeDialogs::History().
    static Plugins::CallLog& Recording();

    // Subsystem hooks (Runtime calls them).
    static void Install();
    static void Uninstall();
};

}  // namespace NativeServices
