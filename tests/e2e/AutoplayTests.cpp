#include <gtest/gtest.h>

#include <fstream>

#include "GameRun.h"

namespace {
// The gameplay controller's authored reward, read from the shipped panel template.
Engine::Json ShippedReward() {
    std::ifstream in(std::string(HS_DEFAULT_RESOURCES_DIR) + "/HalvaneInteractive/Portico/GamePlayPanel.json");
    Engine::Json panel = Engine::Json::parse(in, nullptr, false);
    Engine::Json found;
    // The controller's fields sit somewhere in the panel's component list; find them by key.
    auto visit = [&](auto&& self, const Engine::Json& j) -> void {
        if (j.is_object()) {
            if (j.contains("GameReward")) found = j["GameReward"];
            for (auto& [k, v] : j.items()) self(self, v);
        } else if (j.is_array()) {
            for (auto& v : j) self(self, v);
        }
    };
    visit(visit, panel);
    return found;
}
}  // namespace

TEST(AutoplayTest, TheBotWinsTheFirstShippedLevelAdvancesTheLevelAndCreditsTheShippedReward) {
    GameRun game;
    ASSERT_TRUE(game.Run({"--autoplay", "--levels", "1", "--seconds", "300"}));
    EXPECT_EQ(game.exitCode, 0);

    auto starts = game.Events("run_start");
    auto wins = game.Events("win");
    ASSERT_EQ(starts.size(), 1u) << game.stdoutText;
    ASSERT_EQ(wins.size(), 1u) << game.stdoutText;
    EXPECT_TRUE(game.Events("loss").empty());
    EXPECT_EQ(starts[0]["level"], 1);
    double runTime = wins[0]["time"].get<double>() - starts[0]["time"].get<double>();
    EXPECT_LT(runTime, 120.0);
    EXPECT_NE(game.stdoutText.find("run 1: level 1 won after"), std::string::npos) << game.stdoutText;
    EXPECT_NE(game.stdoutText.find("coins (balance"), std::string::npos) << game.stdoutText;

    Engine::Json save = game.SaveFile();
    ASSERT_FALSE(save.is_discarded());
    EXPECT_EQ(save["Level"], 2);

    Engine::Json reward = ShippedReward();
    ASSERT_TRUE(reward.is_object());
    int expected = reward["BaseAmount"].get<int>();  // level 1: a level multiplier leaves it as is
    auto coins = game.Events("coins");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]["amount"], expected);
    EXPECT_EQ(save["Coins"], expected);
}

TEST(AutoplayTest, HelpListsEveryFlagAndABadFlagIsRefused) {
    GameRun game;
    ASSERT_TRUE(game.Run({"--help"}));
    EXPECT_EQ(game.exitCode, 0);
    for (const char* flag : {"--headless", "--data-dir", "--seconds", "--frames", "--fixed-dt", "--seed", "--orientation",
                             "--screenshot", "--trace", "--autoplay", "--levels"})
        EXPECT_NE(game.stdoutText.find(flag), std::string::npos) << flag;
    ASSERT_TRUE(game.Run({"--frames", "many"}));
    EXPECT_EQ(game.exitCode, 2);
}
