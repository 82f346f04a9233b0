/*
 * Checks frame timing at two levels: the summary arithmetic on hand-made lists, and the
 * --frame-stats file written by the real executable. The run tests read the file back line by line
 * and compare its events with the trace of the same run, so both records have to tell the same
 * story. An output path that can't be opened has to end the game with an error that names it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "app/FrameStats.h"
#include "engine/Content/Json.h"

namespace {
// Times are in microseconds; the last three fields count the frames strictly above each limit.
struct SummaryCase {
    const char* name;
    std::vector<uint32_t> us;
    double median, p99, max;
    size_t over2x, over16ms, over700ms;
};
}  // namespace

TEST(FrameStatsTest, SummarizesFrameTimes) {
    std::vector<uint32_t> hundred;
    for (uint32_t i = 1; i <= 100; ++i) hundred.push_back(i * 1000);
    // In "hundred" the median is the mean of 50000 and 51000, the 99th percentile is the 99th
    // smallest value, and the 84 frames from 17000 to 100000 exceed the 16 ms limit. In "spikes"
    // the median is 1000, so 2001, 16701 and 700001 are over twice the median.
    const SummaryCase cases[] = {
        {"none", {}, 0, 0, 0, 0, 0, 0},
        {"one", {5000}, 5000, 5000, 5000, 0, 0, 0},
        {"even count takes the middle pair", {4000, 1000, 3000, 2000}, 2500, 4000, 4000, 0, 0, 0},
        {"spikes", {1000, 1000, 1000, 1000, 2001, 16701, 700001}, 1000, 700001, 700001, 3, 2, 1},
        {"exactly twice the median is not over", {1000, 2000, 1000}, 1000, 2000, 2000, 0, 0, 0},
        {"hundred", hundred, 50500, 99000, 100000, 0, 84, 0},
    };
    for (const SummaryCase& c : cases) {
        std::vector<uint32_t> us = c.us;
        App::FrameTimeSummary s = App::SummarizeFrameTimes(us);
        EXPECT_EQ(s.frames, c.us.size()) << c.name;
        EXPECT_DOUBLE_EQ(s.medianUs, c.median) << c.name;
        EXPECT_DOUBLE_EQ(s.p99Us, c.p99) << c.name;
        EXPECT_DOUBLE_EQ(s.maxUs, c.max) << c.name;
        EXPECT_EQ(s.over2xMedian, c.over2x) << c.name;
        EXPECT_EQ(s.over16ms, c.over16ms) << c.name;
        EXPECT_EQ(s.over700ms, c.over700ms) << c.name;
    }
}

TEST(FrameStatsTest, AnUnwritableFileIsAClearError) {
    GameRun game;
    // Nothing creates the "missing" folder, so the file in it can't be opened for writing.
    std::string path = (game.dataDir / "missing" / "f.jsonl").string();
    ASSERT_TRUE(game.Run({"--headless", "--frames", "3", "--frame-stats", path}));
    EXPECT_EQ(game.exitCode, 1);
    EXPECT_NE(game.stderrText.find("cannot write " + path), std::string::npos) << game.stderrText;
}

TEST(FrameStatsTest, OneLinePerFrameWithTheFramesTraceEventsAndASummaryAtExit) {
    GameRun game;
    std::string path = (game.dataDir / "frames.jsonl").string();
    ASSERT_TRUE(game.Run({"--headless", "--frames", "120", "--frame-stats", path}));
    ASSERT_EQ(game.exitCode, 0) << game.stderrText;

    std::ifstream in(path);
    std::vector<Engine::Json> lines;
    // Parsing throws on a malformed line here, so a broken line fails the test instead of being
    // skipped.
    for (std::string line; std::getline(in, line);) lines.push_back(Engine::Json::parse(line));
    ASSERT_EQ(lines.size(), 120u);
    std::vector<std::string> statEvents;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["frame"], static_cast<long>(i));
        EXPECT_TRUE(lines[i]["us"].is_number_unsigned());
        EXPECT_TRUE(lines[i]["allocs"].is_number_unsigned());
        for (auto& e : lines[i]["events"]) statEvents.push_back(e.get<std::string>());
    }
    // Loading the first scene allocates; the profile sees it.
    EXPECT_GT(lines[0]["allocs"].get<size_t>() + lines[1]["allocs"].get<size_t>(), 0u);

    // The frames' events are the trace's, in order, with nothing left out in between.
    std::vector<std::string> traced;
    for (auto& j : game.trace) traced.push_back(j["event"].get<std::string>());
    // An empty sequence would be found in any trace, so the search below means something only when
    // there are events.
    ASSERT_FALSE(statEvents.empty());
    // Looks for one unbroken stretch; the trace may hold further events before the first frame or
    // after the last.
    auto at = std::search(traced.begin(), traced.end(), statEvents.begin(), statEvents.end());
    EXPECT_NE(at, traced.end());

    EXPECT_NE(game.stdoutText.find("frame-stats: 120 frames, median "), std::string::npos) << game.stdoutText;
}
