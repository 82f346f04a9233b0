/*
 * Checks that a leaderboard manager rebuilds its ID list from the settings found under the current
 * resource root, that its other entry points leave its state as it was, and that the first manager
 * remains the single instance when a second appears after a scene load. Each test creates its
 * engine before it spawns a manager. The resource root has to be set before ExtractGID runs,
 * because it decides which leaderboards are found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Portico/PTK_LeaderboardManager.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"

using NativeServices::LeaderboardTimeScope;

namespace {

PTK_LeaderboardManager* SpawnManager() {
    return Engine::GameObject::Create("LeaderboardManager")->AddComponent<PTK_LeaderboardManager>();
}

// One settings folder and the IDs expected from it; the comparison covers their order as well as
// their values.
struct GidCase {
    const char* name;
    const char* root;  // below the fixtures folder
    std::vector<std::string> ids;
};

class ExtractGidTest : public ::testing::TestWithParam<GidCase> {};

}  // namespace

TEST_P(ExtractGidTest, ExtractGIDListsTheConfiguredLeaderboardsInTheirOrder) {
    Engine::TestEngine engine;
    Engine::Resources::SetRoot(std::string(HS_TEST_FIXTURES_DIR) + "/" + GetParam().root);
    PTK_LeaderboardManager* manager = SpawnManager();
    // Three stale entries outnumber the two leaderboards of the largest case, so appending to the
    // list or overwriting it in place would both leave something visible behind.
    manager->m_leaderboardGIDList = {"stale", "stale", "stale"};
    manager->ExtractGID();
    EXPECT_EQ(manager->m_leaderboardGIDList, GetParam().ids) << "a new list every time";
}

INSTANTIATE_TEST_SUITE_P(Leaderboards, ExtractGidTest,
                         ::testing::Values(GidCase{"NoSettingsAsset", ".", {}}, GidCase{"NoLeaderboards", "EmptyList", {}},
                                           GidCase{"TwoLeaderboards", "TwoBoards", {"first", "second"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LeaderboardManager, StartsWithTheKitDefaultsAndItsEntryPointsChangeNothing) {
    Engine::TestEngine engine;
    PTK_LeaderboardManager* manager = SpawnManager();
    EXPECT_EQ(manager->TimeScope, LeaderboardTimeScope::TODAY);
    EXPECT_EQ(manager->MaxResults, 20);
    EXPECT_TRUE(manager->m_leaderboardGIDList.empty());
    EXPECT_TRUE(manager->m_curLeaderboardGID.empty());
    manager->StartLeaderboard();
    manager->AuthenticateUser();
    manager->OpenLeaderboard();
    manager->UpdateLeaderboardScore(10);
    manager->ReportScoreWithGlobalID(10);
    EXPECT_EQ(manager->CreateLeaderboardWithGlobalID("first"), nullptr);
    EXPECT_EQ(manager->m_curLeaderboard, nullptr);
    EXPECT_TRUE(manager->m_curLeaderboardGID.empty());
}

TEST(LeaderboardManager, ASecondManagerInALaterSceneDestroysItselfAndTheFirstKeepsItsFields) {
    Engine::TestEngine engine;
    Engine::Resources::SetRoot(std::string(HS_TEST_FIXTURES_DIR) + "/TwoBoards");
    PTK_LeaderboardManager* first = SpawnManager();
    // Both values differ from the defaults, 20 and TODAY, so a reset during the scene load or a
    // takeover by the second manager would show.
    first->MaxResults = 50;
    first->TimeScope = LeaderboardTimeScope::WEEK;
    first->ExtractGID();

    // This folder has no settings asset, as in the NoSettingsAsset case, so the two IDs checked at
    // the end can only be those extracted before the scene changed.
    Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR);
    Engine::SceneManager::LoadScene("Later");
    engine.StepFrames(1);
    PTK_LeaderboardManager* second = SpawnManager();
    // The second manager removes itself while it is being added, so its object is already dead
    // before another frame runs.
    EXPECT_FALSE(second->GetGameObject().IsAlive());
    ASSERT_EQ(PTK_LeaderboardManager::Instance(), first);
    EXPECT_EQ(first->MaxResults, 50);
    EXPECT_EQ(first->TimeScope, LeaderboardTimeScope::WEEK);
    EXPECT_EQ(first->m_leaderboardGIDList, (std::vector<std::string>{"first", "second"}));
}
