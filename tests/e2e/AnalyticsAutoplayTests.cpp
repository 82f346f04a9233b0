// The shipped game's analytics through the real executable: what a five-level autoplay run sends
// is what the game-analytics SDK accepts, and the install-attribution key stays out of the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "GameRun.h"
#include "Tollgate/TGSettings.h"
#include "plugins/GameAnalytics/GameAnalytics.h"

// Plays five levels with the bot in one real process, then compares the records that run leaves
// behind: the trace, the analytics queue file in the data folder and the standard output. The ids
// gathered from the trace serve both the counts per level and the line count of the queue. The key
// is read last, from the settings asset in the source tree, and searched for in the trace and the
// output.
TEST(AnalyticsAutoplayTest, EveryEventOfAFiveLevelRunPassesTheIdRulesAndIsQueued) {
    GameRun game;
    ASSERT_TRUE(game.Run({"--autoplay", "--levels", "5", "--seconds", "900"}));
    EXPECT_EQ(game.exitCode, 0);
    ASSERT_EQ(game.Events("win").size(), 5u) << game.stdoutText;

    const auto states = game.Events("mediation");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back()["state"], "initialized") << "the settings asset's key starts the network";

    std::vector<std::string> ids;
    for (const Engine::Json& event : game.Events("analytics")) {
        const std::string id = event["id"];
        ids.push_back(id);
        EXPECT_TRUE(GameAnalyticsSDK::GameAnalytics::IsValidEventId(id)) << id;
    }
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        // The count compares whole ids, so "Start:GamePlay:1" is not taken for "Start:1", and an
        // id sent twice fails just as a missing one does.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "Start:" + std::to_string(level)), 1);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "Start:GamePlay:" + std::to_string(level)), 1);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), "Complete:" + std::to_string(level)), 1);
    }

    std::ifstream queue(game.dataDir / GameAnalyticsSDK::GameAnalytics::QueueFile);
    size_t lines = 0;
    for (std::string line; std::getline(queue, line);) {
        ++lines;
        EXPECT_FALSE(Engine::Json::parse(line, nullptr, false).is_discarded()) << line;
    }
    EXPECT_EQ(lines, ids.size()) << "every traced event is in the queue";

    // The key of the settings asset the executable read.
    std::ifstream asset(std::filesystem::path(__FILE__).parent_path() / "../../Resources" /
                        (std::string(HalvaneInteractive::Tollgate::TGSettings::TGSettingsResourcePath) + ".json"));
    const Engine::Json settings = Engine::Json::parse(asset, nullptr, false);
    ASSERT_TRUE(settings.is_object());
    const std::string key = settings.value("AttributionApiKey", "");
    // A key of another length ends the test here, because the searches below would prove nothing
    // with the wrong string.
    ASSERT_EQ(key.size(), 32u);
    for (const Engine::Json& event : game.trace) EXPECT_EQ(event.dump().find(key), std::string::npos);
    EXPECT_EQ(game.stdoutText.find(key), std::string::npos);
}
