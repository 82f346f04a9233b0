/*
 * Ties the text name of each notification field to its member, one table per struct. The persisted
 * schedule uses these names, so renaming one here means that entries saved earlier no longer match
 * it. A new member needs its own line in the table of its struct to be described at all.
 */
#include "plugins/NativeServices/CrossPlatformNotification.h"

#include "engine/Content/JsonCodec.h"

namespace NativeServices {

void NotificationUserInfo::DescribeFields(Engine::FieldList<NotificationUserInfo>& f) {
    f.Field("key", &NotificationUserInfo::key).Field("value", &NotificationUserInfo::value);
}

void IOSNotificationProperties::DescribeFields(Engine::FieldList<IOSNotificationProperties>& f) {
    f.Field("hasAction", &IOSNotificationProperties::hasAction)
        .Field("alertAction", &IOSNotificationProperties::alertAction)
        .Field("badgeCount", &IOSNotificationProperties::badgeCount);
}

void AndroidNotificationProperties::DescribeFields(Engine::FieldList<AndroidNotificationProperties>& f) {
    f.Field("contentTitle", &AndroidNotificationProperties::contentTitle)
        .Field("tickerText", &AndroidNotificationProperties::tickerText)
        .Field("largeIcon", &AndroidNotificationProperties::largeIcon);
}

// userInfo, iosProperties and androidProperties hold structs with tables of their own above, so
// the description nests. The names for repeatInterval come from the list in the header, which
// stands in enumerator order.
void CrossPlatformNotification::DescribeFields(Engine::FieldList<CrossPlatformNotification>& f) {
    f.Field("identifier", &CrossPlatformNotification::identifier)
        .Field("fireDate", &CrossPlatformNotification::fireDate)
        .Field("repeatInterval", &CrossPlatformNotification::repeatInterval)
        .Field("alertBody", &CrossPlatformNotification::alertBody)
        .Field("soundName", &CrossPlatformNotification::soundName)
        .Field("userInfo", &CrossPlatformNotification::userInfo)
        .Field("iosProperties", &CrossPlatformNotification::iosProperties)
        .Field("androidProperties", &CrossPlatformNotification::androidProperties);
}

}  // namespace NativeServices
