// The autoplay bot over the shipped levels, through the real executable: the patient bot wins
// them all in one headless run and sees the finale after the last, and the reckless one loses to
// guards and to blades.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "GameRun.h"

constexpr int ShippedLevels = 10;

TEST(ShippedLevelsAutoplayTest, ThePatientBotWinsEveryShippedLevelInOneRunAndTheLastOpensTheFinale) {
    GameRun game;
    // One more run than there are levels: the first repeat follows the finale.
    ASSERT_TRUE(game.Run({"--autoplay", "--levels", std::to_string(ShippedLevels + 1), "--seconds", "2400"}));
    EXPECT_EQ(game.exitCode, 0);
    auto starts = game.Events("run_start");
    auto wins = game.Events("win");
    EXPECT_TRUE(game.Events("loss").empty()) << game.stdoutText;
    ASSERT_EQ(starts.size(), ShippedLevels + 1u) << game.stdoutText;
    ASSERT_EQ(wins.size(), ShippedLevels + 1u) << game.stdoutText;
    for (int i = 0; i < ShippedLevels + 1; ++i) {
        EXPECT_EQ(starts[i]["level"], i + 1);
        EXPECT_EQ(wins[i]["level"], i + 1);
    }
    // The finale comes once, after the last level's win and before the next run starts.
    auto finale = game.Events("finale");
    ASSERT_EQ(finale.size(), 1u) << game.stdoutText;
    EXPECT_EQ(finale[0]["level"], ShippedLevels);
    EXPECT_GT(finale[0]["frame"], wins[ShippedLevels - 1]["frame"]);
    EXPECT_LT(finale[0]["frame"], starts[ShippedLevels]["frame"]);
    // The patient bot is never even seen: no guard turns alert.
    EXPECT_TRUE(game.Events("guard").empty()) << game.Events("guard").front().dump();
    EXPECT_EQ(game.SaveFile()["Level"], ShippedLevels + 2);
    // Each run scores from its own play: unseen stretches on the way, the seconds left at the goal.
    auto scores = game.Events("score");
    for (int i = 0; i < ShippedLevels; ++i) {
        const double from = starts[i]["time"], to = wins[i]["time"];
        int points = 0;
        bool bonus = false;
        for (auto& e : scores)
            if (e["time"].get<double>() >= from && e["time"].get<double>() <= to) {
                points += e["points"].get<int>();
                bonus = bonus || e["reason"] == "time_bonus";
            }
        EXPECT_GT(points, 0) << "level " << i + 1;
        EXPECT_TRUE(bonus) << "level " << i + 1;
    }
}

struct RecklessCase {
    int level;
    const char* cause;
    friend void PrintTo(const RecklessCase& c, std::ostream* os) { *os << "level " << c.level << ", " << c.cause; }
};

class RecklessAutoplayTest : public ::testing::TestWithParam<RecklessCase> {};

// Level 1 has a guard over the path before any trap; level 2 opens with a blade trap that the
// path walks round and a straight walk does not.
TEST_P(RecklessAutoplayTest, TheRecklessBotLosesTheLevelToItsFirstDanger) {
    GameRun game;
    game.WriteSave([](auto& save) { save.Level = GetParam().level; });
    ASSERT_TRUE(game.Run({"--autoplay=reckless", "--levels", "2", "--seconds", "300"}));
    EXPECT_EQ(game.exitCode, 0);
    auto losses = game.Events("loss");
    ASSERT_EQ(losses.size(), 2u) << game.stdoutText;
    EXPECT_TRUE(game.Events("win").empty());
    for (auto& loss : losses) {
        EXPECT_EQ(loss["level"], GetParam().level);
        EXPECT_EQ(loss["cause"], GetParam().cause);
    }
    EXPECT_NE(game.stdoutText.find(std::string("lost to ") + GetParam().cause), std::string::npos) << game.stdoutText;
    if (std::string(GetParam().cause) == "guard") {
        bool busting = false;
        for (auto& e : game.Events("guard")) busting = busting || e["state"] == "busting";
        EXPECT_TRUE(busting) << "a guard's bust ends the run";
        // Before every bust the player was shown the guard who saw them, for the whole delay.
        auto detections = game.Events("detection");
        double runFrom = 0;
        for (auto& loss : losses) {
            const double at = loss["time"];
            bool warned = false;
            for (auto& e : detections) {
                const double t = e["time"];
                warned = warned || (e["state"] == "seen" && t > runFrom && t <= at - 1.5);
            }
            EXPECT_TRUE(warned) << "a marker came up before the bust at " << at;
            runFrom = at;
        }
    } else {
        for (auto& e : game.Events("detection")) EXPECT_NE(e["state"], "busted") << "a cut is not a bust";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, RecklessAutoplayTest,
                         ::testing::Values(RecklessCase{1, "guard"}, RecklessCase{2, "blades"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class RecklessLaterLevelTest : public ::testing::TestWithParam<RecklessCase> {};

// The later levels, one run each: whatever their shape, the first danger on the way ends it.
TEST_P(RecklessLaterLevelTest, TheRecklessBotLosesTheLevel) {
    GameRun game;
    game.WriteSave([](auto& save) { save.Level = GetParam().level; });
    ASSERT_TRUE(game.Run({"--autoplay=reckless", "--levels", "1", "--seconds", "300"}));
    EXPECT_EQ(game.exitCode, 0);
    auto losses = game.Events("loss");
    ASSERT_EQ(losses.size(), 1u) << game.stdoutText;
    EXPECT_TRUE(game.Events("win").empty());
    EXPECT_EQ(losses[0]["level"], GetParam().level);
    EXPECT_EQ(losses[0]["cause"], GetParam().cause);
}

INSTANTIATE_TEST_SUITE_P(Shipped, RecklessLaterLevelTest,
                         ::testing::Values(RecklessCase{6, "guard"}, RecklessCase{7, "blades"}, RecklessCase{8, "guard"},
                                           RecklessCase{9, "blades"}, RecklessCase{10, "guard"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });
