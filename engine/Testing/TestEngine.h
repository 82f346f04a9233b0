#pragma once
// Test harness: an engine on the virtual clock, headless, with a temporary data folder and a
// captured log. Construct one per test; its destructor resets every static the engine has.
//
//   TestEngine engine;              // 1/60 s per frame
//   engine.StepSeconds(3.0);
//   EXPECT_TRUE(engine.LogContains("Portico: ready"));
#include <string>
#include <vector>

#include "engine/Core/Log.h"
#include "engine/Testing/TempFolder.h"

namespace Engine {

struct Startup;

// What the program running TestEngines is made of, started the same way for every test. Each
// test program, benchmark and fuzz target that uses TestEngine defines it once, naming what it
// links (tests/support/GameTestProgram.cpp for those that link the whole game).
const Startup& TestProgramStartup();

struct LogLine {
    LogLevel level;
    std::string text;
};

class TestEngine {
public:
    explicit TestEngine(float frameStep = 1.0f / 60.0f);
    ~TestEngine();
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    void StepFrames(int frames);
    // Runs frames until `seconds` of unscaled virtual time have passed (rounded up to a frame).
    void StepSeconds(double seconds);
    // Runs frames until the condition holds or `maxSeconds` pass; returns whether it held.
    template <class F> bool StepUntil(F condition, double maxSeconds = 30.0) {
        int frames = FramesFor(maxSeconds);
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            StepFrames(1);
        }
        return condition();
    }
    float FrameStep() const { return step; }
    int FramesFor(double seconds) const;

    const std::vector<LogLine>& Logs() const { return logs; }
    bool LogContains(const std::string& text) const;
    int CountLogs(const std::string& text) const;
    void ClearLogs() { logs.clear(); }
    // The temporary data folder (removed by the destructor).
    const std::string& DataDir() const { return dataDir; }

private:
    float step;
    TempFolder folder;
    std::string dataDir;
    std::string previousEnv;
    bool hadEnv = false;
    int sinkId = 0;
    std::vector<LogLine> logs;
};

}  // namespace Engine
