// The shipped notification and leaderboard manager templates, in a small scene of the test's
// own, as the play scene holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Portico/PTK_LeaderboardManager.h"
#include "Portico/PTK_NotificationManager.h"
#include "engine/Content/Template.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"
#include "plugins/NativeServices/NativeBinding.h"
#include "tests/plugins/NotificationTestSupport.h"

using NativeServices::NativeBinding;
using NotificationTests::January31;

namespace {

// Looks for the component on the root object only. A missing template is reported here, but a
// failed instantiation or a root without the component just returns null, so callers have to check
// the result before using it.
template <class T> T* Spawn(const char* path) {
    auto t = Engine::Resources::Load<Engine::Template>(path);
    if (!t) {
        ADD_FAILURE() << "template " << path << " not found";
        return nullptr;
    }
    Engine::GameObject* root = Engine::Instantiate(*t);
    return root ? root->GetComponent<T>() : nullptr;
}

}  // namespace

TEST(ShippedManagers, TheNotificationManagerSchedulesOneOfItsMessagesADayAheadAndSurvivesSceneLoads) {
    Engine::TestEngine engine;
    // Holds the time at a known start, which allows the fire date to be compared exactly.
    NotificationTests::TestClock clock;
    auto* manager = Spawn<PTK_NotificationManager>("HalvaneInteractive/Portico/NotificationManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->Messages.empty());
    EXPECT_FALSE(manager->Title.empty());
    engine.StepFrames(1);

    const auto& scheduled = NativeBinding::Notifications().ScheduledNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    // TimeValue counts hours and comes from the template, so the expected date follows the shipped
    // setting: 24 would give 86400 seconds.
    EXPECT_EQ(scheduled[0].fireDate, January31 + manager->TimeValue * 3600);
    EXPECT_GT(manager->TimeValue, 0) << "a reminder, not a notification at start";
    EXPECT_NE(std::find(manager->Messages.begin(), manager->Messages.end(), scheduled[0].alertBody), manager->Messages.end());
    EXPECT_EQ(scheduled[0].androidProperties.contentTitle, manager->Title);

    // The frame after the load gives a surviving manager the chance to schedule again; the count
    // of 1 below shows that it does not.
    Engine::SceneManager::LoadScene("Demo");
    engine.StepFrames(1);
    EXPECT_EQ(PTK_NotificationManager::Instance(), manager);
    EXPECT_EQ(NativeBinding::Notifications().ScheduledNotifications().size(), 1u);
}

TEST(ShippedManagers, TheLeaderboardManagerFindsTheShippedLeaderboards) {
    Engine::TestEngine engine;
    auto* manager = Spawn<PTK_LeaderboardManager>("HalvaneInteractive/Portico/LeaderboardManager");
    ASSERT_NE(manager, nullptr);
    // Unlike in the fixture tests, no resource root is set, so the list comes from the shipped
    // settings.
    manager->ExtractGID();
    std::vector<std::string> expected;
    // The expected IDs are gathered from the settings in their own order, so adding a leaderboard
    // needs no change here, while a manager that reordered the list would fail.
    for (const auto& board : NativeBinding::GameServices().Settings().Leaderboards) expected.push_back(board.GlobalID);
    EXPECT_GE(expected.size(), 1u) << "the game-services settings list the game's leaderboards";
    EXPECT_EQ(manager->m_leaderboardGIDList, expected);
    EXPECT_EQ(manager->MaxResults, 20);
}
