#pragma once
// Local notifications on the device (reached as NativeBinding::Notifications()).
//
//   auto& service = NativeBinding::Notifications();
//   service.CancelAllLocalNotifications();
//   service.RegisterNotificationTypes(NotificationTypeBadge | NotificationTypeSound | NotificationTypeAlert);
//   std::string id = service.ScheduleLocalNotification(notification);
//   service.DidReceiveLocalNotification.Add(this, &MyManager::OnReceived);
//
// The schedule is the device's, not the run's: it lives in the data folder (ScheduleFile, JSON,
// replaced atomically on every change) and is read back when the engine starts. Fire dates are
// wall-clock dates (engine/Platform/WallClock). While the game runs, a notification whose date
// has come "fires": it joins the displayed notifications, DidReceiveLocalNotification is raised,
// a toast shows it at the top of the window (when alerts are registered), and it is scheduled
// again one repeat interval later or, without a repeat, leaves the schedule. Notifications that
// came due while the game was not running were shown by the device meanwhile: at start they join
// the displayed ones without an event, and repeating ones move on to their next date.
//
// Events are raised on the main thread in the frame phase after Update, never inside the call
// that caused them. The device's side (the player opening the game from a notification, a push
// message arriving) is played by the Launch... and ReceiveRemoteNotification calls.
//
// Every request is recorded (NativeBinding::Recording()); each scheduled notification writes
// the trace event "notification" with "fire_in" (seconds from now), "repeat" (the interval's
// name) and "message" (its body). Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Events/Event.h"
#include "engine/Scene/GameObject.h"
#include "plugins/NativeServices/CrossPlatformNotification.h"

namespace NativeServices {

class NotificationService {
public:
    // The schedule file, relative to the data folder.
    static constexpr const char* ScheduleFile = "NativeServices/LocalNotifications.json";
    // Displayed notifications kept, oldest dropped first (the device's notification centre).
    static constexpr std::size_t MaxDisplayed = 64;
    // Seconds of real time a toast stays up.
    static constexpr double ToastSeconds = 4.0;
    // The error RegisterForRemoteNotifications finishes with: no push service backs the stand-in.
    static constexpr const char* NoPushServiceError = "remote notifications need a push service, and none is configured";

    // Remote registration finished: the device token (empty on failure) and the error text
    // (empty on success).
    Engine::Event<const std::string&, const std::string&> DidFinishRegisterForRemoteNotification;
    // The player opened the game from a local notification.
    Engine::Event<const CrossPlatformNotification&> DidLaunchWithLocalNotification;
    // The player opened the game from a remote notification.
    Engine::Event<const CrossPlatformNotification&> DidLaunchWithRemoteNotification;
    // A local notification fired while the game was running.
    Engine::Event<const CrossPlatformNotification&> DidReceiveLocalNotification;
    // A remote notification arrived while the game was running.
    Engine::Event<const CrossPlatformNotification&> DidReceiveRemoteNotification;

    // Removes every scheduled notification of the application.
    void CancelAllLocalNotifications();
    // Removes the displayed notifications (and the toast on screen).
    void ClearNotifications();
    // What notifications may do: a bit set of NotificationType. Replaces the earlier set.
    void RegisterNotificationTypes(std::int32_t types);
    // The bit set registered last in this run; NotificationTypeNone before.
    std::int32_t RegisteredNotificationTypes() const { return registeredTypes; }
    // Adds the notification to the schedule under a new identifier, which it returns (the
    // notification's own identifier is ignored). A date that has already come fires at the
    // service's next pass (the frame phase after Update).
    std::string ScheduleLocalNotification(CrossPlatformNotification notification);
    // Asks for a push token; finishes on a later frame with NoPushServiceError.
    void RegisterForRemoteNotifications();

    // The schedule, in scheduling order.
    const std::vector<CrossPlatformNotification>& ScheduledNotifications() const { return scheduled; }
    // The notifications shown by the device and not cleared, oldest first.
    const std::vector<CrossPlatformNotification>& DisplayedNotifications() const { return displayed; }
    // The toast on screen; null when none.
    Engine::GameObject* Toast() const { return toast.Get(); }

    // The device's side: the player opened the game from this notification (the launch events
    // are raised on the next frame).
    void LaunchFromLocalNotification(const CrossPlatformNotification& notification);
    void LaunchFromRemoteNotification(const CrossPlatformNotification& notification);
    // A push message arrived while the game runs.
    void ReceiveRemoteNotification(const CrossPlatformNotification& notification);

    // Engine start: reads the schedule file and catches up with what came due meanwhile.
    void Install();
    // Engine stop: drops subscribers, the in-memory schedule and the toast (the file stays).
    void Uninstall();
    // The frame pass: fires what is due, delivers queued events, retires the toast.
    void Pass();

private:
    void Load();
    void Save() const;
    // Moves every notification due at `now` into the displayed list; returns the fired ones.
    std::vector<CrossPlatformNotification> TakeDue(std::int64_t now);
    void Display(const CrossPlatformNotification& notification);
    void CloseToast();

    std::vector<CrossPlatformNotification> scheduled;
    std::vector<CrossPlatformNotification> displayed;
    std::int64_t lastIdentifier = 0;
    std::int32_t registeredTypes = NotificationTypeNone;
    std::vector<std::function<void()>> queued;  // events waiting for the next pass
    Engine::Handle<Engine::GameObject> toast;
    double toastShownAt = 0;
};

}  // namespace NativeServices
