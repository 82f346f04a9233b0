/*
 * Schedules one repeating local reminder when its component starts, and logs what the notification
 * service reports back. Awake decides which component is the single live one, held in a file-local
 * handle, while OnEnable and OnDisable attach and detach its handlers on the shared service. Start
 * then works in a fixed order: old schedules go, the interval and notification types are set, and
 * a new notification is built from the authored fields and handed over.
 */
#include "Portico/PTK_NotificationManager.h"

#include "engine/Content/JsonCodec.h"
#include "Portico/PorticoStartup.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/Random.h"
#include "engine/Platform/WallClock.h"
#include "engine/Scene/GameObject.h"
#include "plugins/NativeServices/NativeBinding.h"

using NativeServices::CrossPlatformNotification;
using NativeServices::NativeBinding;
using NativeServices::NotificationService;
using NativeServices::RepeatInterval;

namespace {

Engine::Handle<PTK_NotificationManager> instance;

void ResetOnTeardown() { PTK_NotificationManager::ResetInstance(); }

}  // namespace

// Hooks the reset into engine teardown, so the static handle does not carry a manager over from
// one engine run to the next.
const Engine::Subsystem PTK_NotificationManagerSubsystem{"PTK_NotificationManager", nullptr, &ResetOnTeardown};

void PTK_NotificationManager::DescribeFields(Engine::FieldList<PTK_NotificationManager>& f) {
    f.Field("TimeValue", &PTK_NotificationManager::TimeValue)
        .Field("Interval", &PTK_NotificationManager::Interval)
        .Field("Title", &PTK_NotificationManager::Title)
        .Field("Messages", &PTK_NotificationManager::Messages)
        .Method("UpdateTitleValue", &PTK_NotificationManager::UpdateTitleValue);
}

PTK_NotificationManager* PTK_NotificationManager::Instance() { return instance.Get(); }

void PTK_NotificationManager::ResetInstance() { instance.Reset(); }

void PTK_NotificationManager::Awake() {
    // Destroys the whole game object, not just this component, and returns before the handle is
    // touched, so the first manager stays registered.
    if (PTK_NotificationManager* live = instance.Get(); live && live != this) {
        Engine::Destroy(&GetGameObject());
        return;
    }
    instance = this;
    Engine::DontDestroyOnLoad(&GetGameObject());
}

void PTK_NotificationManager::OnDestroy() {
    // A duplicate is destroyed too, and its OnDestroy must not clear the handle that points at the
    // first manager.
    if (instance.Get() == this) instance.Reset();
}

void PTK_NotificationManager::OnEnable() {
    NotificationService& service = NativeBinding::Notifications();
    service.DidFinishRegisterForRemoteNotification.Add(this, &PTK_NotificationManager::DidFinishRegisterForRemoteNotification);
    service.DidLaunchWithLocalNotification.Add(this, &PTK_NotificationManager::DidLaunchWithLocalNotification);
    service.DidLaunchWithRemoteNotification.Add(this, &PTK_NotificationManager::DidLaunchWithRemoteNotification);
    service.DidReceiveLocalNotification.Add(this, &PTK_NotificationManager::DidReceiveLocalNotification);
    service.DidReceiveRemoteNotification.Add(this, &PTK_NotificationManager::DidReceiveRemoteNotification);
}

// Each Remove names the same object and method as its Add in OnEnable. A handler added there needs
// its counterpart here, or it stays subscribed while the component is disabled.
void PTK_NotificationManager::OnDisable() {
    NotificationService& service = NativeBinding::Notifications();
    service.DidFinishRegisterForRemoteNotification.Remove(this, &PTK_NotificationManager::DidFinishRegisterForRemoteNotification);
    service.DidLaunchWithLocalNotification.Remove(this, &PTK_NotificationManager::DidLaunchWithLocalNotification);
    service.DidLaunchWithRemoteNotification.Remove(this, &PTK_NotificationManager::DidLaunchWithRemoteNotification);
    service.DidReceiveLocalNotification.Remove(this, &PTK_NotificationManager::DidReceiveLocalNotification);
    service.DidReceiveRemoteNotification.Remove(this, &PTK_NotificationManager::DidReceiveRemoteNotification);
}

void PTK_NotificationManager::Start() {
    // Cancelling has to come before scheduling, or it would wipe the new reminder as well. Doing
    // it at every start also keeps reminders from earlier runs from piling up.
    CancelAllLocalNotifications();
    NativeBinding::Notifications().ClearNotifications();
    InitNotificationManager();
    ScheduleNotification();
}

void PTK_NotificationManager::CancelAllLocalNotifications() { NativeBinding::Notifications().CancelAllLocalNotifications(); }

void PTK_NotificationManager::InitNotificationManager() {
    // Must run before ScheduleNotification, which reads Interval when it builds the notification.
    Interval = RepeatInterval::HOUR;
    NativeBinding::Notifications().RegisterNotificationTypes(NativeServices::NotificationTypeBadge |
                                                             NativeServices::NotificationTypeSound |
                                                             NativeServices::NotificationTypeAlert);
}

void PTK_NotificationManager::ScheduleNotification() {
    // Guards CreateNotification, which indexes Messages without a check of its own.
    if (Messages.empty()) {
        Engine::Log::Warning("PTK_NotificationManager on '", GetGameObject().Name(),
                             "': Messages is empty, so no reminder notification is scheduled");
        return;
    }
    // In 64 bits: hours beyond what 32-bit seconds hold would wrap into a date in the past.
    const std::int64_t fireAfter = static_cast<std::int64_t>(TimeValue) * 3600;
    // With TimeValue 24, fireAfter is 24 * 3600 = 86400 seconds. The returned identifier is
    // dropped, since the next start cancels everything rather than a single entry.
    ScheduleLocalNotification(CreateNotification(fireAfter, Interval));
}

CrossPlatformNotification PTK_NotificationManager::CreateNotification(std::int64_t fireAfterSec,
                                                                      RepeatInterval repeatInterval) const {
    // The draw must stay below Messages.size(): with three messages the index has to be 0, 1 or 2.
    const std::string& message = Messages[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(Messages.size())))];
    CrossPlatformNotification notification;
    notification.alertBody = message;
    // The service gets an absolute time in Unix seconds, not a delay: at 1700000000 with a delay
    // of 86400 the date is 1700086400.
    notification.fireDate = Engine::WallClock::UnixSeconds() + fireAfterSec;
    notification.repeatInterval = repeatInterval;
    notification.userInfo = {{UserInfoKey, UserInfoValue}};
    notification.soundName = SoundName;
    notification.iosProperties.hasAction = true;
    notification.iosProperties.alertAction = AlertAction;
    notification.androidProperties.contentTitle = Title;
    // The same drawn message serves as body and ticker, so both match on one notification.
    notification.androidProperties.tickerText = message;
    notification.androidProperties.largeIcon = LargeIcon;
    return notification;
}

std::string PTK_NotificationManager::ScheduleLocalNotification(const CrossPlatformNotification& notification) {
    return NativeBinding::Notifications().ScheduleLocalNotification(notification);
}

// Title is read while a notification is being created, so a change here reaches only those created
// afterwards.
void PTK_NotificationManager::UpdateTitleValue() { Title = Engine::Application::ProductName(); }

// The device token is left unnamed and stays out of the log. The line is written whether or not
// error holds text.
void PTK_NotificationManager::DidFinishRegisterForRemoteNotification(const std::string&, const std::string& error) {
    Engine::Log::Info("Request to register for remote notification finished. Error = ", error, ".");
}

// Like the three handlers below, this only logs the event; the notification's content is ignored
// and no game state changes.
void PTK_NotificationManager::DidLaunchWithLocalNotification(const CrossPlatformNotification&) {
    Engine::Log::Info("Application did launch with local notification.");
}

void PTK_NotificationManager::DidLaunchWithRemoteNotification(const CrossPlatformNotification&) {
    Engine::Log::Info("Application did launch with remote notification.");
}

void PTK_NotificationManager::DidReceiveLocalNotification(const CrossPlatformNotification&) {
    Engine::Log::Info("Application received local notification.");
}

void PTK_NotificationManager::DidReceiveRemoteNotification(const CrossPlatformNotification&) {
    Engine::Log::Info("Application received remote notification.");
}
