#pragma once
// A device notification as the notification service takes and reports it: a local one the game
// schedules, or a remote (push) one the device hands over. Its fields are also the entries of
// the persisted schedule file (see NotificationService), by these names.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Content/FieldList.h"

namespace NativeServices {

// How often a scheduled notification comes back after its fire date; NONE fires once.
enum class RepeatInterval : std::int32_t { NONE = 0, MINUTE = 1, HOUR = 2, DAY = 3, WEEK = 4, MONTH = 5, YEAR = 6 };

// What a notification may do on the device, as a bit set for RegisterNotificationTypes.
enum NotificationType : std::int32_t {
    NotificationTypeNone = 0,
    NotificationTypeBadge = 1,
    NotificationTypeSound = 2,
    NotificationTypeAlert = 4,
};

// One key and value of a notification's user info.
struct NotificationUserInfo {
    std::string key;
    std::string value;

    static void DescribeFields(Engine::FieldList<NotificationUserInfo>& f);
};

// What only iOS shows.
struct IOSNotificationProperties {
    bool hasAction = false;   // the alert offers an action button
    std::string alertAction;  // the action button's label
    std::int32_t badgeCount = 0;

    static void DescribeFields(Engine::FieldList<IOSNotificationProperties>& f);
};

// What only Android shows.
struct AndroidNotificationProperties {
    std::string contentTitle;  // the notification's title
    std::string tickerText;    // the status-bar text as it arrives
    std::string largeIcon;     // file name of the large icon, e.g. "Icon.png"

    static void DescribeFields(Engine::FieldList<AndroidNotificationProperties>& f);
};

struct CrossPlatformNotification {
    // Given by the service when the notification is scheduled; empty before.
    std::string identifier;
    // When it fires: wall-clock seconds since 1970-01-01 00:00 UTC (engine/Platform/WallClock).
    std::int64_t fireDate = 0;
    RepeatInterval repeatInterval = RepeatInterval::NONE;
    std::string alertBody;
    // File name of the sound it plays, e.g. "Notification.mp3"; empty: the device's default.
    std::string soundName;
    std::vector<NotificationUserInfo> userInfo;
    IOSNotificationProperties iosProperties;
    AndroidNotificationProperties androidProperties;

    // The value of a user-info key; empty when the key is absent.
    std::string UserInfo(const std::string& key) const {
        for (const NotificationUserInfo& entry : userInfo)
            if (entry.key == key) return entry.value;
        return {};
    }

    static void DescribeFields(Engine::FieldList<CrossPlatformNotification>& f);
};

}  // namespace NativeServices

HS_ENUM_NAMES(NativeServices::RepeatInterval, "NONE", "MINUTE", "HOUR", "DAY", "WEEK", "MONTH", "YEAR");
