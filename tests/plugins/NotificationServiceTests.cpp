/*
 * Runs the local notification service against a settable clock and the stored schedule file. A
 * scheduled note is written to storage at once, fires on the first frame after it comes due, goes
 * on display and then either moves to its next date or leaves the schedule. Notes that come due
 * while the application is closed take another path: the restart puts them on display without
 * raising the received event. Device events such as launches and remote messages also wait for a
 * frame. After RestartApplication a test has to fetch the service again instead of using the
 * fixture's reference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Content/Json.h"
#include "engine/Scene/GameObject.h"
#include "engine/Storage/Storage.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/Text.h"
#include "plugins/NativeServices/NativeBinding.h"
#include "tests/plugins/NotificationTestSupport.h"
#include "tests/plugins/PluginTestSupport.h"

using NativeServices::CrossPlatformNotification;
using NativeServices::NativeBinding;
using NativeServices::NotificationService;
using NativeServices::RepeatInterval;
using NotificationTests::January31;
using NotificationTests::RestartApplication;
using NotificationTests::TestClock;

namespace {

// Both in seconds, the unit of the fire dates and of the clock.
constexpr std::int64_t Hour = 3600, Day = 86400;

// Leaves the identifier unset, so the service assigns one. The user info and the title are the
// same for every note: the first is checked after a reload, the second there and on the toast.
CrossPlatformNotification Note(std::int64_t fireDate, RepeatInterval repeat, const char* body) {
    CrossPlatformNotification n;
    n.fireDate = fireDate;
    n.repeatInterval = repeat;
    n.alertBody = body;
    n.userInfo = {{"data", "custom data"}};
    n.androidProperties.contentTitle = "Heist";
    return n;
}

// With exceptions turned off, broken JSON parses to a discarded value, and an absent file gives
// the same. A caller can therefore test is_object() for both cases.
Engine::Json ScheduleFile() {
    auto text = Engine::Storage::ReadText(NotificationService::ScheduleFile);
    return text ? Engine::Json::parse(*text, nullptr, false) : Engine::Json(Engine::Json::value_t::discarded);
}

// Records the bodies of the local notifications received while it is subscribed.
struct Received {
    std::vector<std::string> bodies;
    // The subscription holds this object's address, so it must stay where it is and outlive the
    // frames that deliver notifications. The tests keep it as a local until their last step.
    Received() {
        NativeBinding::Notifications().DidReceiveLocalNotification.AddFunction(
            [this](const CrossPlatformNotification& n) { bodies.push_back(n.alertBody); });
    }
};

// Member order matters: the engine comes up first, then the clock, then the reference to the
// service. The clock starts at January31, so a note dated January31 is due at once.
class NotificationServiceTest : public ::testing::Test {
protected:
    Engine::TestEngine engine;
    TestClock clock;
    NotificationService& service = NativeBinding::Notifications();
};

}  // namespace

TEST_F(NotificationServiceTest, TheScheduleIsWrittenToTheDataFolderAndReadBackAtTheNextStart) {
    EXPECT_EQ(service.ScheduleLocalNotification(Note(January31 + Hour, RepeatInterval::HOUR, "One")), "local-1");
    EXPECT_EQ(service.ScheduleLocalNotification(Note(January31 + 2 * Hour, RepeatInterval::NONE, "Two")), "local-2");
    // Read without stepping a frame, so the file must be written by the scheduling calls
    // themselves.
    Engine::Json file = ScheduleFile();
    ASSERT_TRUE(file.is_object());
    ASSERT_EQ(file["scheduled"].size(), 2u);
    EXPECT_EQ(file["scheduled"][0]["identifier"], "local-1");
    EXPECT_EQ(file["scheduled"][0]["fireDate"], January31 + Hour);
    // The interval is stored by name, so the file does not depend on the enum's numbers.
    EXPECT_EQ(file["scheduled"][0]["repeatInterval"], "HOUR");
    EXPECT_EQ(file["scheduled"][0]["alertBody"], "One");
    EXPECT_EQ(NativeBinding::Recording().Count("ScheduleLocalNotification"), 2);

    // From here on the notes can only come from the file, which is why the checks cover every kind
    // of field: date, interval, user info and Android title.
    RestartApplication(clock);
    const auto& back = NativeBinding::Notifications().ScheduledNotifications();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].identifier, "local-2");
    EXPECT_EQ(back[1].fireDate, January31 + 2 * Hour);
    EXPECT_EQ(back[1].repeatInterval, RepeatInterval::NONE);
    EXPECT_EQ(back[0].UserInfo("data"), "custom data");
    EXPECT_EQ(back[0].androidProperties.contentTitle, "Heist");
    // Numbering goes on from the two earlier notes; starting again at local-1 would clash with a
    // note still scheduled. This comes last because it changes the schedule that back refers to.
    EXPECT_EQ(NativeBinding::Notifications().ScheduleLocalNotification(Note(January31, RepeatInterval::NONE, "Three")),
              "local-3")
        << "identifiers stay unique across starts";
}

TEST_F(NotificationServiceTest, SchedulingWritesTheNotificationTraceEvent) {
    PluginTests::TraceFile trace(engine);
    service.ScheduleLocalNotification(Note(January31 + Day, RepeatInterval::HOUR, "Come back"));
    auto events = trace.Events("notification");
    ASSERT_EQ(events.size(), 1u);
    // The trace holds the time left, not the date: January31 + Day minus the clock's January31
    // gives 86400.
    EXPECT_EQ(events[0]["fire_in"], Day);
    EXPECT_EQ(events[0]["repeat"], "HOUR");
    EXPECT_EQ(events[0]["message"], "Come back");
}

// A set of registered type flags and whether a toast is expected with them.
struct FireCase {
    const char* name;
    std::int32_t types;
    bool toast;
};

class NotificationFireTest : public NotificationServiceTest, public ::testing::WithParamInterface<FireCase> {};

// Two notes share a due date, one hourly and one single, so a single frame shows both outcomes.
// The types registered decide on the toast alone; the event, the displayed list and the file come
// out the same in both cases.
TEST_P(NotificationFireTest, ADueNotificationFiresOnTheNextFrameIsDisplayedAndRepeatsOrLeavesTheSchedule) {
    Received received;
    service.RegisterNotificationTypes(GetParam().types);
    service.ScheduleLocalNotification(Note(January31 + 10, RepeatInterval::HOUR, "Hourly"));
    service.ScheduleLocalNotification(Note(January31 + 10, RepeatInterval::NONE, "Once"));
    engine.StepFrames(2);
    EXPECT_TRUE(received.bodies.empty()) << "not due yet";

    clock.Advance(10);
    // Moving the clock fires nothing by itself; the service looks at due dates during a frame.
    EXPECT_TRUE(received.bodies.empty()) << "firing waits for the frame";
    engine.StepFrames(1);
    EXPECT_EQ(received.bodies, (std::vector<std::string>{"Hourly", "Once"}));
    ASSERT_EQ(service.ScheduledNotifications().size(), 1u);
    EXPECT_EQ(service.ScheduledNotifications()[0].alertBody, "Hourly");
    // The note was due at January31 + 10 and moves on by one interval to January31 + 3610, keeping
    // its place in the schedule.
    EXPECT_EQ(service.ScheduledNotifications()[0].fireDate, January31 + 10 + Hour);
    EXPECT_EQ(service.DisplayedNotifications().size(), 2u);
    EXPECT_EQ(ScheduleFile()["scheduled"].size(), 1u) << "the file follows";
    EXPECT_EQ(ScheduleFile()["displayed"].size(), 2u);

    // Tested in both directions: without the alert type there must be no toast, although both
    // notes are listed as displayed.
    EXPECT_EQ(service.Toast() != nullptr, GetParam().toast);
    if (Engine::GameObject* toast = service.Toast()) {
        std::vector<Engine::UI::Text*> texts;
        toast->GetComponentsInChildren(texts);
        // Title first, then body. Both notes fired in the same frame, and the toast holds just the
        // later one.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0]->GetText(), "Heist");
        EXPECT_EQ(texts[1]->GetText(), "Once") << "the latest one shows";
        // One frame beyond the toast's time, so the check does not land exactly on the limit.
        engine.StepSeconds(NotificationService::ToastSeconds + engine.FrameStep());
        EXPECT_EQ(service.Toast(), nullptr) << "the toast goes after a few seconds";
    }
    // The clock stays at the due date during these frames, so a note that was not moved on or
    // removed would fire again.
    engine.StepFrames(5);
    EXPECT_EQ(received.bodies.size(), 2u) << "each fires once per date";
}

// The last argument turns each case's name into a test name, which GoogleTest requires to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Service, NotificationFireTest,
    ::testing::Values(FireCase{"WithAlerts", NativeServices::NotificationTypeAlert | NativeServices::NotificationTypeSound, true},
                      FireCase{"WithoutAlerts", NativeServices::NotificationTypeBadge, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A note, the moment at which the game starts again, and the date the note should then be waiting
// for.
struct CatchUpCase {
    const char* name;
    RepeatInterval repeat;
    std::int64_t fireDate;
    std::int64_t startAt;
    std::int64_t next;  // 0: leaves the schedule
};

class NotificationCatchUpTest : public NotificationServiceTest, public ::testing::WithParamInterface<CatchUpCase> {};

// No frame runs between scheduling and the restart. These notes are due the moment the clock
// reaches their date, so a frame in between would fire them live and the test would no longer
// cover a closed game.
TEST_P(NotificationCatchUpTest, WhatCameDueWhileTheGameWasClosedIsDisplayedAtStartWithoutAnEvent) {
    const CatchUpCase& c = GetParam();
    service.ScheduleLocalNotification(Note(c.fireDate, c.repeat, "Missed"));
    clock.Set(c.startAt);
    RestartApplication(clock);
    NotificationService& restarted = NativeBinding::Notifications();
    // Subscribed before the first frame after the restart, so an event queued during the start
    // would still be caught.
    Received received;
    engine.StepFrames(2);

    EXPECT_TRUE(received.bodies.empty()) << "the device showed it while the game was closed";
    // One entry however many dates were missed: the minute case passes over +0, +60 and +120 and
    // still shows a single notification.
    ASSERT_EQ(restarted.DisplayedNotifications().size(), 1u);
    if (c.next == 0) {
        EXPECT_TRUE(restarted.ScheduledNotifications().empty());
    } else {
        ASSERT_EQ(restarted.ScheduledNotifications().size(), 1u);
        EXPECT_EQ(restarted.ScheduledNotifications()[0].fireDate, c.next);
    }
}

// 2024-02-29 10:00 and 2025-02-28 10:00 UTC.
constexpr std::int64_t February29 = January31 + 29 * Day, NextFebruary28 = February29 + 365 * Day;

// The next date is the first one later than the start, counted from the original date. Starting at
// +125 seconds, a minute repeat waits for +180; starting exactly on +1 hour, the hourly one waits
// for +2 hours, as the date just reached counts as missed. After 8 days a weekly note waits for
// day 14. Months and years that lack the day use their last one: January 31 goes to February 29,
// and February 29 to February 28 a year later.
INSTANTIATE_TEST_SUITE_P(
    Service, NotificationCatchUpTest,
    ::testing::Values(CatchUpCase{"Once", RepeatInterval::NONE, January31, January31 + 5, 0},
                      CatchUpCase{"EveryMinute", RepeatInterval::MINUTE, January31, January31 + 125, January31 + 180},
                      CatchUpCase{"EveryHourExactlyDue", RepeatInterval::HOUR, January31, January31 + Hour, January31 + 2 * Hour},
                      CatchUpCase{"EveryDay", RepeatInterval::DAY, January31, January31 + 1, January31 + Day},
                      CatchUpCase{"EveryWeek", RepeatInterval::WEEK, January31, January31 + 8 * Day, January31 + 14 * Day},
                      CatchUpCase{"EveryMonthFromAMonthEnd", RepeatInterval::MONTH, January31, January31 + 1, February29},
                      CatchUpCase{"EveryYearFromALeapDay", RepeatInterval::YEAR, February29, February29 + 1, NextFebruary28}),
    [](const auto& info) { return std::string(info.param.name); });

// Cancelling and clearing are separate: the first empties the schedule, the second the displayed
// list and the toast. One note has to be on display and another still waiting for the difference
// to show.
TEST_F(NotificationServiceTest, CancellingAndClearingEmptyTheScheduleTheDisplayedOnesAndTheFile) {
    service.RegisterNotificationTypes(NativeServices::NotificationTypeAlert);
    service.ScheduleLocalNotification(Note(January31, RepeatInterval::NONE, "Now"));
    service.ScheduleLocalNotification(Note(January31 + Day, RepeatInterval::DAY, "Later"));
    // Fires "Now", whose date equals the clock, and leaves "Later" in the schedule.
    engine.StepFrames(1);
    ASSERT_EQ(service.DisplayedNotifications().size(), 1u);
    ASSERT_NE(service.Toast(), nullptr);

    service.CancelAllLocalNotifications();
    EXPECT_TRUE(service.ScheduledNotifications().empty());
    EXPECT_EQ(service.DisplayedNotifications().size(), 1u) << "cancelling leaves what is on display";
    service.ClearNotifications();
    EXPECT_TRUE(service.DisplayedNotifications().empty());
    EXPECT_EQ(service.Toast(), nullptr);
    // Read with no frame in between, so both calls must have saved their change before returning.
    Engine::Json file = ScheduleFile();
    EXPECT_TRUE(file["scheduled"].empty());
    EXPECT_TRUE(file["displayed"].empty());
    EXPECT_EQ(NativeBinding::Recording().Count("CancelAllLocalNotifications"), 1);
    EXPECT_EQ(NativeBinding::Recording().Count("ClearNotifications"), 1);
}

// The cause is a plain function pointer, so the lambdas in the case list cannot capture anything
// and get the service as their argument.
struct DeviceEventCase {
    const char* name;
    void (*cause)(NotificationService&);
    std::string expected;
};

class NotificationDeviceEventTest : public NotificationServiceTest, public ::testing::WithParamInterface<DeviceEventCase> {};

// All four events are subscribed in every case, and each handler writes its own prefix. Comparing
// the full list thus also shows that none of the other events was raised.
TEST_P(NotificationDeviceEventTest, TheDevicesEventsArriveOnTheFrameAfterTheCall) {
    std::vector<std::string> seen;
    service.DidFinishRegisterForRemoteNotification.AddFunction(
        [&](const std::string& token, const std::string& error) { seen.push_back("registered:" + token + ":" + error); });
    service.DidLaunchWithLocalNotification.AddFunction([&](const auto& n) { seen.push_back("launch local:" + n.alertBody); });
    service.DidLaunchWithRemoteNotification.AddFunction([&](const auto& n) { seen.push_back("launch remote:" + n.alertBody); });
    service.DidReceiveRemoteNotification.AddFunction([&](const auto& n) { seen.push_back("remote:" + n.alertBody); });
    GetParam().cause(service);
    EXPECT_TRUE(seen.empty()) << "never inside the call";
    engine.StepFrames(1);
    EXPECT_EQ(seen, std::vector<std::string>{GetParam().expected});
    // A further frame shows that the event is dropped from the queue once it has been delivered.
    engine.StepFrames(1);
    EXPECT_EQ(seen.size(), 1u);
}

// Registration ends with an error and an empty token, which is why two colons stand next to each
// other in its expected text.
INSTANTIATE_TEST_SUITE_P(
    Service, NotificationDeviceEventTest,
    ::testing::Values(
        DeviceEventCase{"RemoteRegistration", [](NotificationService& s) { s.RegisterForRemoteNotifications(); },
                        std::string("registered::") + NotificationService::NoPushServiceError},
        DeviceEventCase{"LaunchFromLocal",
                        [](NotificationService& s) { s.LaunchFromLocalNotification(Note(January31, RepeatInterval::NONE, "tap")); },
                        "launch local:tap"},
        DeviceEventCase{"LaunchFromRemote",
                        [](NotificationService& s) { s.LaunchFromRemoteNotification(Note(January31, RepeatInterval::NONE, "push")); },
                        "launch remote:push"},
        DeviceEventCase{"RemoteWhileRunning",
                        [](NotificationService& s) { s.ReceiveRemoteNotification(Note(January31, RepeatInterval::NONE, "push")); },
                        "remote:push"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotificationServiceTest, AnUnreadableScheduleFileIsReportedAndTheNextChangeReplacesIt) {
    // The text breaks off before its closing brace, so it does not parse. The service reads the
    // file at start, hence the restart that follows.
    ASSERT_TRUE(Engine::Storage::WriteText(NotificationService::ScheduleFile, "{\"scheduled\": 7"));
    RestartApplication(clock);
    EXPECT_TRUE(engine.LogContains("is not a notification schedule"));
    NotificationService& restarted = NativeBinding::Notifications();
    EXPECT_TRUE(restarted.ScheduledNotifications().empty());
    // The bad file does not block later saves: this call overwrites it, and the one entry read
    // back shows that it parses again.
    restarted.ScheduleLocalNotification(Note(January31 + Day, RepeatInterval::NONE, "Fresh"));
    EXPECT_EQ(ScheduleFile()["scheduled"].size(), 1u);
}
