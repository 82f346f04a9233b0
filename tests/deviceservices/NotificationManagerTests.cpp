/*
 * Drives the notification manager against a test clock and reads the outcome from the notification
 * service, the saved schedule file, the log and the trace. Spawning a manager only prepares it:
 * its first frame registers the notification types, cancels what was scheduled earlier and, if
 * there are messages, schedules one hourly reminder. Tests therefore step a frame before they look
 * at the schedule. The service is reached through NativeBinding and the schedule also lives in the
 * data folder, which is how it survives a simulated restart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Portico/PTK_NotificationManager.h"
#include "engine/Content/Json.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/Random.h"
#include "engine/Scene/GameObject.h"
#include "engine/Storage/Storage.h"
#include "engine/Testing/TestEngine.h"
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

const std::vector<std::string> Lines = {"The vault is quiet.", "The guards changed their rounds.", "One more job?"};

// A manager as the play scene authors it; its first frame runs on the next step.
PTK_NotificationManager* SpawnManager(std::int32_t hours, std::vector<std::string> messages = Lines,
                                      RepeatInterval authored = RepeatInterval::DAY) {
    Engine::GameObject* go = Engine::GameObject::Create("NotificationManager");
    // The object stays inactive while its fields are filled in, so the manager starts up with the
    // authored values and not with its defaults.
    go->SetActive(false);
    auto* manager = go->AddComponent<PTK_NotificationManager>();
    manager->TimeValue = hours;
    manager->Interval = authored;
    manager->Title = "Shadow Heist";
    manager->Messages = std::move(messages);
    go->SetActive(true);
    return manager;
}

// Asks the binding on each call and keeps no reference in the test, so a check after
// RestartApplication reads the service as it is then.
const std::vector<CrossPlatformNotification>& Scheduled() { return NativeBinding::Notifications().ScheduledNotifications(); }

// Parsing runs with exceptions off. A missing file, unreadable text or a top level that is not an
// object all give a null value of size 0, so a caller's size check fails cleanly and nothing is
// thrown.
Engine::Json PersistedSchedule() {
    auto text = Engine::Storage::ReadText(NotificationService::ScheduleFile);
    Engine::Json file = text ? Engine::Json::parse(*text, nullptr, false) : Engine::Json();
    return file.is_object() ? file["scheduled"] : Engine::Json();
}

// The engine is declared before the clock, so it is built first and destroyed last.
class NotificationManagerTest : public ::testing::Test {
protected:
    Engine::TestEngine engine;
    TestClock clock;
};

// fireIn is the expected distance in seconds from the moment of scheduling, so 24 hours pairs with
// 86400.
struct HoursCase {
    const char* name;
    std::int32_t hours;
    std::int64_t fireIn;
};

class NotificationHoursTest : public NotificationManagerTest, public ::testing::WithParamInterface<HoursCase> {};

}  // namespace

TEST_P(NotificationHoursTest, TheFirstFrameSchedulesOneHourlyNotificationTimeValueHoursAhead) {
    const HoursCase& c = GetParam();
    // The trace is opened before the manager exists, so the scheduling done in the first frame is
    // recorded.
    PluginTests::TraceFile trace(engine);
    PTK_NotificationManager* manager = SpawnManager(c.hours);
    engine.StepFrames(1);

    EXPECT_EQ(manager->Interval, RepeatInterval::HOUR) << "the authored interval is replaced";
    EXPECT_EQ(NativeBinding::Notifications().RegisteredNotificationTypes(), 7) << "badge, sound and alert";
    auto events = trace.Events("notification");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["fire_in"], c.fireIn);
    EXPECT_EQ(events[0]["repeat"], "HOUR");

    // Due at once, it fires in the frame that scheduled it and is then an hour away.
    const bool firesAtOnce = c.fireIn == 0;
    EXPECT_EQ(engine.CountLogs("Application received local notification."), firesAtOnce ? 1 : 0);
    ASSERT_EQ(Scheduled().size(), 1u);
    EXPECT_EQ(Scheduled()[0].repeatInterval, RepeatInterval::HOUR);
    // With 24 hours the date is still the original one, 86400 seconds ahead. With 0 hours the
    // notification has already fired and its hourly repeat has moved the date on by 3600.
    EXPECT_EQ(Scheduled()[0].fireDate, January31 + (firesAtOnce ? 3600 : c.fireIn));
}

INSTANTIATE_TEST_SUITE_P(Manager, NotificationHoursTest,
                         ::testing::Values(HoursCase{"ADayAhead", 24, 86400}, HoursCase{"AtOnce", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotificationManagerTest, TwoStartsOfTheApplicationLeaveOneScheduledNotificationOnDisk) {
    SpawnManager(24);
    engine.StepFrames(1);
    ASSERT_EQ(PersistedSchedule().size(), 1u);

    // Ten minutes pass so that the two starts give different dates: the first would fire at 86400
    // seconds after the base time, the second at 87000.
    clock.Advance(600);
    RestartApplication(clock);
    ASSERT_EQ(Scheduled().size(), 1u) << "the schedule came back from the data folder";
    SpawnManager(24);
    engine.StepFrames(1);
    Engine::Json persisted = PersistedSchedule();
    ASSERT_EQ(persisted.size(), 1u) << "the first start's notification was cancelled";
    // The number 2 shows that the remaining entry was made after the restart, and that the
    // numbering did not begin again and reuse an earlier identifier.
    EXPECT_EQ(persisted[0]["identifier"], "local-2");
    EXPECT_EQ(persisted[0]["fireDate"], January31 + 600 + 86400);
}

TEST_F(NotificationManagerTest, WithNoMessagesNothingIsScheduledAndAWarningSaysWhy) {
    // Gives the manager something to cancel, which shows that the cancelling happens even when
    // there is no message to schedule. It is also the one call the recording counts below.
    NativeBinding::Notifications().ScheduleLocalNotification(CrossPlatformNotification{});
    SpawnManager(24, {});
    engine.StepFrames(1);
    EXPECT_TRUE(Scheduled().empty()) << "the earlier one is still cancelled";
    EXPECT_TRUE(engine.LogContains("Messages is empty, so no reminder notification is scheduled"));
    EXPECT_EQ(NativeBinding::Recording().Count("ScheduleLocalNotification"), 1) << "only the test's own";
}

TEST_F(NotificationManagerTest, TheNotificationCarriesADrawnMessageAndTheFixedDeviceProperties) {
    PTK_NotificationManager* manager = SpawnManager(24);
    Engine::Random::Seed(7);
    // Called directly and without a frame, so only the construction is tested. The first argument
    // is in seconds, not hours as in TimeValue: 90 gives a date 90 seconds after the base time.
    const CrossPlatformNotification n = manager->CreateNotification(90, RepeatInterval::HOUR);
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), n.alertBody), Lines.end());
    EXPECT_EQ(n.fireDate, January31 + 90);
    EXPECT_EQ(n.androidProperties.tickerText, n.alertBody);
    EXPECT_EQ(n.androidProperties.contentTitle, "Shadow Heist");
    EXPECT_EQ(n.androidProperties.largeIcon, "Icon.png");
    EXPECT_EQ(n.soundName, "Notification.mp3");
    EXPECT_EQ(n.UserInfo("data"), "custom data");
    EXPECT_EQ(n.userInfo.size(), 1u);
    EXPECT_TRUE(n.iosProperties.hasAction);
    EXPECT_EQ(n.iosProperties.alertAction, "alert action");
    // Puts the generator back to the state it had before the first draw; otherwise the two
    // messages would match only by chance.
    Engine::Random::Seed(7);
    EXPECT_EQ(manager->CreateNotification(90, RepeatInterval::HOUR).alertBody, n.alertBody) << "a seeded draw repeats";

    manager->UpdateTitleValue();
    EXPECT_EQ(manager->Title, Engine::Application::ProductName());
}

// cause is a plain function pointer, so the lambdas in the case list cannot capture anything and
// work only on the service passed to them.
struct HandlerCase {
    const char* name;
    void (*cause)(NotificationService&);
    std::string line;
};

class NotificationHandlerTest : public NotificationManagerTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(NotificationHandlerTest, EachServiceEventIsLoggedWhileTheManagerIsEnabled) {
    PTK_NotificationManager* manager = SpawnManager(24);
    engine.StepFrames(1);
    GetParam().cause(NativeBinding::Notifications());
    // Frames have to run before the log is read, since a scheduled notification is delivered by
    // stepping and not by the call that schedules it.
    engine.StepFrames(2);
    EXPECT_EQ(engine.CountLogs(GetParam().line), 1);

    // Log lines accumulate, so the same cause is triggered again and the count must stay at 1; a
    // handler still subscribed would make it 2.
    manager->GetGameObject().SetActive(false);
    GetParam().cause(NativeBinding::Notifications());
    engine.StepFrames(2);
    EXPECT_EQ(engine.CountLogs(GetParam().line), 1) << "a disabled manager has unsubscribed";
}

INSTANTIATE_TEST_SUITE_P(
    Manager, NotificationHandlerTest,
    ::testing::Values(
        HandlerCase{"RemoteRegistration", [](NotificationService& s) { s.RegisterForRemoteNotifications(); },
                    std::string("Request to register for remote notification finished. Error = ") +
                        NotificationService::NoPushServiceError + "."},
        HandlerCase{"LaunchFromLocal", [](NotificationService& s) { s.LaunchFromLocalNotification({}); },
                    "Application did launch with local notification."},
        HandlerCase{"LaunchFromRemote", [](NotificationService& s) { s.LaunchFromRemoteNotification({}); },
                    "Application did launch with remote notification."},
        HandlerCase{"LocalWhileRunning",
                    [](NotificationService& s) {
                        // The date equals the clock's current time, so the notification is due at
                        // the next step. The manager's own reminder is 24 hours away and does not
                        // add to the count.
                        CrossPlatformNotification due;
                        due.fireDate = January31;
                        s.ScheduleLocalNotification(due);
                    },
                    "Application received local notification."},
        HandlerCase{"RemoteWhileRunning", [](NotificationService& s) { s.ReceiveRemoteNotification({}); },
                    "Application received remote notification."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotificationManagerTest, ASecondManagerDestroysItselfAndTheFirstStaysAcrossSceneLoads) {
    PTK_NotificationManager* first = SpawnManager(24);
    // The different hours identify who scheduled: 5 hours would give 18000 seconds after the base
    // time, while the first manager's 24 give 86400.
    PTK_NotificationManager* second = SpawnManager(5);
    EXPECT_FALSE(second->GetGameObject().IsAlive());
    EXPECT_EQ(PTK_NotificationManager::Instance(), first);
    engine.StepFrames(1);
    ASSERT_EQ(Scheduled().size(), 1u) << "only the first schedules";
    EXPECT_EQ(Scheduled()[0].fireDate, January31 + 24 * 3600);
}
