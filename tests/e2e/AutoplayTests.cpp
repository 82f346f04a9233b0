/*
 * Lets the bot play the real executable and checks each run from outside, through its exit code,
 * printed text, trace events and save file. Expected rewards come from the shipped panel template,
 * so the numbers follow the authored content instead of being fixed here. A test that needs a
 * starting balance writes the save into the run's data folder before the game starts. Counts are
 * asserted before events are indexed, so a run that went wrong stops the test with the game's
 * output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "GameRun.h"
#include "Portico/PTK_SaveSystem.h"
#include "Portico/SaveData.h"
#include "engine/Content/Json.h"
#include "engine/Testing/TestEngine.h"

namespace {
// The gameplay controller's authored reward, read from the shipped panel template.
Engine::Json ShippedReward() {
    std::ifstream in(std::string(HS_DEFAULT_RESOURCES_DIR) + "/HalvaneInteractive/Portico/GamePlayPanel.json");
    Engine::Json panel = Engine::Json::parse(in, nullptr, false);
    // Stays null when the file can't be parsed or holds no such key, which callers notice when
    // they check for an object or read a field.
    Engine::Json found;
    // The controller's fields sit somewhere in the panel's component list; find them by key.
    auto visit = [&](auto&& self, const Engine::Json& j) -> void {
        if (j.is_object()) {
            // A later match replaces an earlier one, so the template is expected to hold a single
            // GameReward.
            if (j.contains("GameReward")) found = j["GameReward"];
            for (auto& [k, v] : j.items()) self(self, v);
        } else if (j.is_array()) {
            for (auto& v : j) self(self, v);
        }
    };
    // The lambda has no name for itself inside its own body, so it is handed itself as the first
    // argument in order to recurse.
    visit(visit, panel);
    return found;
}

// Writes a save with this balance into `dataDir`, digest and all, through the kit's own save code.
void WriteSaveWithCoins(const std::filesystem::path& dataDir, int coins) {
    using HalvaneInteractive::Portico::PTK_SaveSystem;
    using HalvaneInteractive::Portico::SaveData;
    Engine::TestEngine engine;
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->Coins = coins;
    PTK_SaveSystem::SaveProgress();
    // The save is made at the save system's own path and then copied. The copy throws if the
    // target exists, so this works once per data folder and has to come before the game has saved
    // there.
    std::filesystem::copy_file(PTK_SaveSystem::GetSavePath(), dataDir / PTK_SaveSystem::SaveFileName);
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
    // Both times come from the trace, so this measures the run alone and leaves out the start-up
    // and the menu.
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

TEST(AutoplayTest, WithTwoHundredCoinsTheBotBuysTheCoinCharacterAndPlaysTheFirstLevelWithIt) {
    GameRun game;
    // Has to come before Run, since the game can only pick up the balance from a save that is
    // already in its data folder.
    WriteSaveWithCoins(game.dataDir, 200);
    ASSERT_TRUE(game.Run({"--autoplay", "--choose", "2", "--levels", "1", "--seconds", "300"}));
    EXPECT_EQ(game.exitCode, 0);
    EXPECT_NE(game.stdoutText.find("character 2: Kaito bought for 200 coins and chosen"), std::string::npos)
        << game.stdoutText;

    auto purchases = game.Events("purchase");
    ASSERT_EQ(purchases.size(), 1u) << game.stdoutText;
    EXPECT_EQ(purchases[0]["item"], "Kaito");
    EXPECT_EQ(purchases[0]["price"], 200);
    EXPECT_EQ(purchases[0]["balance"], 0);
    auto starts = game.Events("run_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["character"], 2);
    EXPECT_EQ(starts[0]["level"], 1);
    ASSERT_EQ(game.Events("win").size(), 1u) << game.stdoutText;
    // The purchase has to fall in an earlier frame than the run start, or the level would have
    // begun before the character was bought.
    EXPECT_LT(purchases[0]["frame"].get<long>(), starts[0]["frame"].get<long>());

    const int reward = ShippedReward()["BaseAmount"].get<int>();
    Engine::Json save = game.SaveFile();
    ASSERT_FALSE(save.is_discarded());
    // Spelled out as starting balance, price and reward: the 200 coins are spent in full and only
    // the level's reward is left.
    EXPECT_EQ(save["Coins"], 200 - 200 + reward);
    ASSERT_EQ(save["PlayersData"].size(), 3u);
    EXPECT_EQ(save["PlayersData"][2]["isUnlocked"], true);
    // Character 1 staying locked shows that the purchase unlocked the chosen entry and not the
    // ones before it.
    EXPECT_EQ(save["PlayersData"][1]["isUnlocked"], false);
    EXPECT_EQ(save["Level"], 2);
}

TEST(AutoplayTest, HelpListsEveryFlagAndABadFlagIsRefused) {
    GameRun game;
    ASSERT_TRUE(game.Run({"--help"}));
    EXPECT_EQ(game.exitCode, 0);
    for (const char* flag : {"--headless", "--data-dir", "--seconds", "--frames", "--fixed-dt", "--seed", "--orientation",
                             "--screenshot", "--trace", "--autoplay", "--levels", "--revive", "--consent", "--choose", "--run-limit"})
        EXPECT_NE(game.stdoutText.find(flag), std::string::npos) << flag;
    // The same GameRun serves twice; Run replaces the exit code and the texts, so the check below
    // sees the second run only.
    ASSERT_TRUE(game.Run({"--frames", "many"}));
    EXPECT_EQ(game.exitCode, 2);
}

TEST(AutoplayTest, TheRevivingBotLosesTakesTheReviveAndPlaysOnInTheSameRunOfTheSameLevel) {
    // In the window the bot closes the loss's interstitial as a player does, which leaves the
    // revive offer time to be taken; headless that ad would outlast the offer.
    GameRun game;
    game.headless = false;
    ASSERT_TRUE(game.Run({"--fixed-dt", "0.0166667", "--autoplay=reckless", "--revive", "--levels", "1", "--seconds", "300"}));
    EXPECT_EQ(game.exitCode, 0) << game.stdoutText;

    // One run of level 1: lost, revived, then ended again (won or lost) with no new run between.
    auto starts = game.Events("run_start");
    auto losses = game.Events("loss");
    auto revives = game.Events("revive");
    auto wins = game.Events("win");
    ASSERT_EQ(starts.size(), 1u) << game.stdoutText;
    ASSERT_EQ(revives.size(), 1u) << game.stdoutText;
    ASSERT_FALSE(losses.empty());
    // One loss comes before the revive and one ending after it, so the total is two either way:
    // two losses, or one loss and one win.
    ASSERT_EQ(losses.size() + wins.size(), 2u) << game.stdoutText;
    EXPECT_EQ(revives[0]["level"], 1);
    const double revivedAt = revives[0]["time"].get<double>();
    EXPECT_LT(losses[0]["time"].get<double>(), revivedAt);
    // With no win the sum above guarantees a second loss, so losses[1] exists whenever it is read.
    const Engine::Json& end = wins.empty() ? losses[1] : wins[0];
    EXPECT_EQ(end["level"], 1);
    EXPECT_LT(revivedAt, end["time"].get<double>());
    EXPECT_NE(game.stdoutText.find("run 1: level 1 revived"), std::string::npos) << game.stdoutText;
}
