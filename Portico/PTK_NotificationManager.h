#pragma once
// Brings lapsed players back: at every start of the application it cancels what was scheduled
// before, clears the notifications on display and schedules one local notification, with a
// message drawn from Messages, to fire TimeValue hours later and then every hour. It logs the
// notification service's launch, receipt and remote-registration events.
//
// The first manager becomes Instance() and survives scene loads (put it on a root object); a
// later one destroys its own object when it is created. The device work goes through
// NativeBinding::Notifications(), whose schedule persists in the data folder, so the
// notification still comes when the game is not running.
//
// The message is drawn with the engine's shared generator (engine/Platform/Random), which is
// seeded from the clock at start (and by the tests). With no messages nothing is scheduled and a
// warning says why.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"
#include "plugins/NativeServices/CrossPlatformNotification.h"

class PTK_NotificationManager : public Engine::Component {
public:
    // What every scheduled notification carries besides its message.
    static constexpr const char* UserInfoKey = "data";
    static constexpr const char* UserInfoValue = "custom data";
    static constexpr const char* SoundName = "Notification.mp3";
    static constexpr const char* AlertAction = "alert action";
    static constexpr const char* LargeIcon = "Icon.png";

    // Hours from the start of the application to the notification (authored).
    std::int32_t TimeValue = 0;
    // Repeat interval; replaced by HOUR at start, so the authored value has no effect.
    NativeServices::RepeatInterval Interval = NativeServices::RepeatInterval::NONE;
    // The notification's title (authored).
    std::string Title;
    // The candidate messages, one drawn per scheduling (authored; at least one is needed).
    std::vector<std::string> Messages;

    // The live manager, or null.
    static PTK_NotificationManager* Instance();

    // Cancels every scheduled local notification of the application.
    void CancelAllLocalNotifications();
    // Interval := HOUR, then registers badge, sound and alert.
    void InitNotificationManager();
    // Schedules the notification TimeValue hours from now, repeating every Interval.
    void ScheduleNotification();
    // The notification with a drawn message, fired `fireAfterSec` seconds from the wall clock's
    // now; repeated every `repeatInterval`. Messages must not be empty.
    NativeServices::CrossPlatformNotification CreateNotification(std::int64_t fireAfterSec,
                                                                 NativeServices::RepeatInterval repeatInterval) const;
    // Hands the notification to the service; returns its identifier there.
    std::string ScheduleLocalNotification(const NativeServices::CrossPlatformNotification& notification);
    // Title := the application's product name; nothing calls it at run time.
    void UpdateTitleValue();

    // A duplicate destroys its own object here; the first becomes Instance and survives loads.
    void Awake() override;
    // Subscribes the five event handlers.
    void OnEnable() override;
    // Unsubscribes them.
    void OnDisable() override;
    // The first frame: cancel and clear, InitNotificationManager, ScheduleNotification.
    void Start() override;
    void OnDestroy() override;
    // No per-frame work.
    bool WantsUpdate() const override { return false; }

    // Authored fields: TimeValue, Interval, Title, Messages; method: UpdateTitleValue.
    static void DescribeFields(Engine::FieldList<PTK_NotificationManager>& f);
    // Forgets the live manager (engine teardown).
    static void ResetInstance();

private:
    void DidFinishRegisterForRemoteNotification(const std::string& deviceToken, const std::string& error);
    void DidLaunchWithLocalNotification(const NativeServices::CrossPlatformNotification& notification);
    void DidLaunchWithRemoteNotification(const NativeServices::CrossPlatformNotification& notification);
    void DidReceiveLocalNotification(const NativeServices::CrossPlatformNotification& notification);
    void DidReceiveRemoteNotification(const NativeServices::CrossPlatformNotification& notification);
};
