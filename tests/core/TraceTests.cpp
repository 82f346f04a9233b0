/*
 * Writes a trace to a file, then parses it back line by line as JSON. A log warning, a scene load
 * and a direct Write each add one line, in that order, between Open and Close; stepping frames
 * adds none.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Diagnostics/Trace.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"

using namespace Engine;

TEST(TraceTest, EveryLineIsAJsonObjectWithFrameTimesEventAndItsFields) {
    TestEngine engine;
    Resources::SetRoot(HS_TEST_FIXTURES_DIR);
    std::string path = engine.DataDir() + "/trace.jsonl";
    ASSERT_TRUE(Trace::Open(path));
    engine.StepFrames(3);
    Log::Warning("careful");
    SceneManager::LoadScene("Second");
    engine.StepFrames(1);
    Trace::Write("win", {{"level", 2}});
    Trace::Close();
    Trace::Write("lost", {{"level", 9}});  // closed: nothing written

    std::ifstream in(path);
    std::vector<Json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "log");
    EXPECT_EQ(lines[0]["level"], "warning");
    EXPECT_EQ(lines[0]["text"], "careful");
    EXPECT_EQ(lines[0]["frame"], 3);
    EXPECT_EQ(lines[1]["event"], "scene");
    EXPECT_EQ(lines[1]["name"], "Second");
    EXPECT_EQ(lines[2]["event"], "win");
    EXPECT_EQ(lines[2]["level"], 2);
    // Three frames plus one at 1/60 s give 4/60, about 0.0667 s, on both clocks, so real time here
    // follows the stepped frames.
    EXPECT_NEAR(lines[2]["time"].get<double>(), 4.0 / 60.0, 1e-6);
    EXPECT_NEAR(lines[2]["realtime"].get<double>(), 4.0 / 60.0, 1e-6);
}
