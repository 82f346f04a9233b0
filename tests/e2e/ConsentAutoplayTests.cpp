// The shipped game started in the area (the stand-in's region switch): the bot answers the
// consent dialog through its controls as --consent says, and the ad network starts afterwards
// with the answer that was stored at that moment.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameRun.h"
#include "tools/product-server/Server.h"

namespace {

struct BotAnswer {
    const char* option;
    const char* action;  // the trace's answer
    int stored;
    bool consent;
};

class ConsentAutoplay : public ::testing::TestWithParam<BotAnswer> {};

TEST_P(ConsentAutoplay, TheBotAnswersTheDialogAndTheNetworkStartsWithThatAnswer) {
    const BotAnswer& c = GetParam();
    StandIn::ServerOptions options;
    options.dataDir = HS_PRODUCT_SERVER_DATA_DIR;
    options.region = StandIn::RegionAnswer::InArea;
    StandIn::Server server(options);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;

    GameRun game;
    ASSERT_TRUE(game.Run({"--autoplay", "--levels", "1", "--seconds", "300", "--consent", c.option, "--server",
                          server.BaseUrl(), "--region-server", server.BaseUrl()}));
    EXPECT_EQ(game.exitCode, 0) << game.stderrText;

    const auto consent = game.Events("consent");
    ASSERT_EQ(consent.size(), 2u);
    EXPECT_EQ(consent[0]["action"], "shown");
    EXPECT_EQ(consent[0]["consent"], false);
    EXPECT_EQ(consent[1]["action"], c.action);
    EXPECT_EQ(consent[1]["consent"], c.consent);

    // The network is told the consent once, after the answer.
    int told = 0;
    for (const auto& ad : game.Events("ad")) {
        if (ad["call"] != "Network.SetConsent") continue;
        ++told;
        EXPECT_EQ(ad["consent"], c.consent);
        EXPECT_GT(ad["frame"].get<long>(), consent[1]["frame"].get<long>());
    }
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(game.Events("win").empty() && game.Events("loss").empty()) << "the run was played";

    std::ifstream prefs(game.dataDir / "PlayerPrefs.json");
    const Engine::Json stored = Engine::Json::parse(prefs, nullptr, false);
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored.value("ConsentGiven", -1), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentAutoplay,
                         ::testing::Values(BotAnswer{"accept", "accepted", 1, true}, BotAnswer{"decline", "accepted", 0, false},
                                           BotAnswer{"close", "closed", 2, false}),
                         [](const auto& info) { return std::string(info.param.option); });

}  // namespace
