/*
 * Keeps a schedule of local notifications, fires them when the wall clock reaches their date and
 * stores the schedule in a file. Install loads that file and settles what came due in the
 * meantime; from then on Pass, run once per frame, closes an old toast, raises the queued events
 * and fires due notifications. Changes to the schedule or the displayed list are followed by Save,
 * so the file follows the memory. Remote and launch notifications go through the same queue, so
 * their events are raised from Pass and not inside the call that reported them.
 */
#include "plugins/NativeServices/NotificationService.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Platform/WallClock.h"
#include "engine/Storage/Storage.h"
#include "engine/Time/Time.h"
#include "plugins/NativeServices/NativeBinding.h"
#include "plugins/NativeServices/NotificationToast.h"

namespace NativeServices {

namespace {

// The schedule file's document.
struct ScheduleDocument {
    std::int64_t lastIdentifier = 0;
    std::vector<CrossPlatformNotification> scheduled;
    std::vector<CrossPlatformNotification> displayed;

    // Used for both reading and writing, so these names are the keys in the file; after renaming
    // one, files already saved no longer match.
    static void DescribeFields(Engine::FieldList<ScheduleDocument>& f) {
        f.Field("lastIdentifier", &ScheduleDocument::lastIdentifier)
            .Field("scheduled", &ScheduleDocument::scheduled)
            .Field("displayed", &ScheduleDocument::displayed);
    }
};

// Length in seconds of the intervals that never vary. Zero stands for the rest, which NextFireDate
// steps through the calendar instead.
std::int64_t FixedPeriod(RepeatInterval interval) {
    switch (interval) {
        case RepeatInterval::MINUTE: return 60;
        case RepeatInterval::HOUR: return 3600;
        case RepeatInterval::DAY: return 86400;
        case RepeatInterval::WEEK: return 7 * 86400;
        default: return 0;
    }
}

// One calendar month or year after `date` (UTC calendar), at the same time of day; the 31st
// becomes the last day of a shorter month.
std::int64_t AddCalendar(std::int64_t date, RepeatInterval interval) {
    using namespace std::chrono;
    const sys_seconds at{seconds{date}};
    const sys_days day = floor<days>(at);
    year_month_day ymd{day};
    ymd = interval == RepeatInterval::MONTH ? ymd + months{1} : ymd + years{1};
    // Adding a month or year keeps the day number, which may not exist in the new month: 31
    // January plus a month gives 31 February, replaced here by the 28th or 29th.
    if (!ymd.ok()) ymd = ymd.year() / ymd.month() / last;
    // `at - day` is the time of day in seconds, put back on top of the new date.
    return (sys_days{ymd} + (at - day)).time_since_epoch().count();
}

// The first date of the series date, date + interval, ... that lies after `now`.
std::int64_t NextFireDate(std::int64_t date, RepeatInterval interval, std::int64_t now) {
    if (const std::int64_t period = FixedPeriod(interval)) {
        if (date > now) return date;
        // Jumps over missed periods in one step. With date 100, period 60 and now 250, 150 / 60 is
        // 2, so three periods are added and the result is 280. When now is exactly 220 the result
        // is also 280, never now itself.
        return date + ((now - date) / period + 1) * period;
    }
    while (date <= now) date = AddCalendar(date, interval);
    return date;
}

}  // namespace

void NotificationService::CancelAllLocalNotifications() {
    NativeBinding::Recording().Add("CancelAllLocalNotifications");
    scheduled.clear();
    Save();
}

void NotificationService::ClearNotifications() {
    NativeBinding::Recording().Add("ClearNotifications");
    displayed.clear();
    CloseToast();
    Save();
}

void NotificationService::RegisterNotificationTypes(std::int32_t types) {
    NativeBinding::Recording().Add("RegisterNotificationTypes", std::to_string(types));
    registeredTypes = types;
}

std::string NotificationService::ScheduleLocalNotification(CrossPlatformNotification notification) {
    // Replaces any identifier the caller set. The counter is saved with the schedule and survives
    // CancelAllLocalNotifications, so "local-3" is not given out again after a restart as long as
    // the file can be read.
    notification.identifier = "local-" + std::to_string(++lastIdentifier);
    NativeBinding::Recording().Add("ScheduleLocalNotification", notification.identifier);
    // Must come before the move below, which empties the notification's strings. A date already
    // past gives a negative "fire_in", and the notification fires in the next pass.
    Engine::Trace::Write("notification", {{"fire_in", notification.fireDate - Engine::WallClock::UnixSeconds()},
                                          {"repeat", Engine::EnumName(notification.repeatInterval)},
                                          {"message", notification.alertBody}});
    scheduled.push_back(std::move(notification));
    Save();
    return scheduled.back().identifier;
}

void NotificationService::RegisterForRemoteNotifications() {
    NativeBinding::Recording().Add("RegisterForRemoteNotifications");
    // Registration always ends in the error, with an empty first argument; queueing it lets the
    // caller subscribe after making the call.
    queued.push_back([this] { DidFinishRegisterForRemoteNotification.Raise(std::string(), NoPushServiceError); });
}

void NotificationService::LaunchFromLocalNotification(const CrossPlatformNotification& notification) {
    // The notification is captured by value, as the caller's object may be gone when the pass
    // runs.
    queued.push_back([this, notification] { DidLaunchWithLocalNotification.Raise(notification); });
}

void NotificationService::LaunchFromRemoteNotification(const CrossPlatformNotification& notification) {
    queued.push_back([this, notification] { DidLaunchWithRemoteNotification.Raise(notification); });
}

void NotificationService::ReceiveRemoteNotification(const CrossPlatformNotification& notification) {
    queued.push_back([this, notification] {
        Display(notification);
        Save();
        DidReceiveRemoteNotification.Raise(notification);
    });
}

void NotificationService::Pass() {
    if (toast && Engine::Time::RealtimeSinceStartup() - toastShownAt >= ToastSeconds) CloseToast();
    if (!queued.empty()) {
        // Handlers may queue more; those wait for the next pass.
        std::vector<std::function<void()>> due = std::move(queued);
        // A moved-from vector has no guaranteed content, so it is cleared before handlers add to
        // it.
        queued.clear();
        for (auto& deliver : due) deliver();
    }
    if (scheduled.empty()) return;
    const std::int64_t now = Engine::WallClock::UnixSeconds();
    if (std::none_of(scheduled.begin(), scheduled.end(), [now](const auto& n) { return n.fireDate <= now; })) return;
    // The fired notifications are copies and the new schedule is saved before any event is raised.
    // Handlers may therefore schedule or cancel without disturbing the loop below.
    const std::vector<CrossPlatformNotification> fired = TakeDue(now);
    Save();
    for (const CrossPlatformNotification& notification : fired) {
        // Without the alert bit the toast is left out, but the event is still raised. When several
        // fire in one pass, each toast replaces the one before, so the last remains.
        if (registeredTypes & NotificationTypeAlert) {
            CloseToast();
            toast = NotificationToast::Show(notification);
            toastShownAt = Engine::Time::RealtimeSinceStartup();
        }
        DidReceiveLocalNotification.Raise(notification);
    }
}

// Removes or reschedules everything due at `now`, adds it to the displayed list and returns it in
// schedule order, not by date. The returned copies keep the date that came due. A repeating
// notification fires once per call, however many periods were missed.
std::vector<CrossPlatformNotification> NotificationService::TakeDue(std::int64_t now) {
    std::vector<CrossPlatformNotification> fired;
    for (size_t i = 0; i < scheduled.size();) {
        CrossPlatformNotification& n = scheduled[i];
        if (n.fireDate > now) {
            ++i;
            continue;
        }
        fired.push_back(n);
        Display(n);
        if (n.repeatInterval == RepeatInterval::NONE) {
            // `n` refers into the vector and is invalid after this erase; the index stays, as the
            // next element has moved into its place.
            scheduled.erase(scheduled.begin() + static_cast<long>(i));
        } else {
            n.fireDate = NextFireDate(n.fireDate, n.repeatInterval, now);
            ++i;
        }
    }
    return fired;
}

void NotificationService::Display(const CrossPlatformNotification& notification) {
    displayed.push_back(notification);
    // Drops the oldest entries from the front, so the newest MaxDisplayed remain.
    if (displayed.size() > MaxDisplayed)
        displayed.erase(displayed.begin(), displayed.begin() + static_cast<long>(displayed.size() - MaxDisplayed));
}

void NotificationService::CloseToast() {
    // Called without checking that a toast is up, so NotificationToast::Close has to accept what
    // the handle gives when it is empty.
    NotificationToast::Close(toast.Get());
    toast.Reset();
}

void NotificationService::Load() {
    // Cleared first, so a missing or unreadable file leaves an empty schedule and a counter of
    // zero.
    scheduled.clear();
    displayed.clear();
    lastIdentifier = 0;
    std::optional<std::string> text = Engine::Storage::ReadText(ScheduleFile);
    if (!text) return;
    // Parsed into a local document, so a failure halfway leaves none of its fields in the service.
    ScheduleDocument document;
    std::string error;
    if (!Engine::FromJsonText(*text, document, &error)) {
        // Left on disk for a look; the next change replaces it.
        Engine::Log::Warning("NativeServices: ", ScheduleFile, " is not a notification schedule (", error,
                             "); starting with none");
        return;
    }
    scheduled = std::move(document.scheduled);
    displayed = std::move(document.displayed);
    lastIdentifier = document.lastIdentifier;
}

void NotificationService::Save() const {
    ScheduleDocument document{lastIdentifier, scheduled, displayed};
    Engine::Storage::WriteTextLater(ScheduleFile, Engine::ToJsonText(document, 2));
}

void NotificationService::Install() {
    Uninstall();
    Load();
    // What came due while the game was closed has been shown by the device already.
    const std::int64_t now = Engine::WallClock::UnixSeconds();
    if (std::any_of(scheduled.begin(), scheduled.end(), [now](const auto& n) { return n.fireDate <= now; })) {
        // The result is dropped on purpose: these notifications raise no event and show no toast,
        // but they join the displayed list and repeating ones move to their next date.
        TakeDue(now);
        Save();
    }
}

void NotificationService::Uninstall() {
    DidFinishRegisterForRemoteNotification.Clear();
    DidLaunchWithLocalNotification.Clear();
    DidLaunchWithRemoteNotification.Clear();
    DidReceiveLocalNotification.Clear();
    DidReceiveRemoteNotification.Clear();
    CloseToast();
    // Cleared directly and without Save; going through CancelAllLocalNotifications would write an
    // empty schedule over the file that the next Install reads.
    scheduled.clear();
    displayed.clear();
    queued.clear();
    lastIdentifier = 0;
    registeredTypes = NotificationTypeNone;
}

}  // namespace NativeServices
