/*
 * Boots a whole engine for one test and takes it down again. The constructor saves the data folder
 * variable, points it at a temporary folder, hooks a sink that fills the captured log, and starts
 * the runtime. The step methods all go through EngineLoop::Frame, and the destructor undoes the
 * setup.
 */
#include "engine/Testing/TestEngine.h"

#include <cmath>
#include <cstdlib>

#include "engine/Core/EngineLoop.h"
#include "engine/Core/Runtime.h"

namespace Engine {

namespace {
constexpr const char* DataDirVariable = "SHADOW_HEIST_DATA_DIR";
}

TestEngine::TestEngine(float frameStep) : step(frameStep), dataDir(folder.Path().string()) {
    if (const char* old = std::getenv(DataDirVariable)) {
        hadEnv = true;
        previousEnv = old;
    }
    setenv(DataDirVariable, dataDir.c_str(), 1);
    Log::SetEchoToStderr(false);
    sinkId = Log::AddSink([this](LogLevel level, const std::string& text) { logs.push_back({level, text}); });
    RuntimeOptions options;
    options.engine.virtualStep = frameStep;
    options.engine.headless = true;
    options.dataDir = dataDir;
    Runtime::Start(options, TestProgramStartup());
}

TestEngine::~TestEngine() {
    // The sink is still attached while the runtime stops, so shutdown messages reach logs.
    Runtime::Stop();
    Log::RemoveSink(sinkId);
    Log::Reset();
    if (hadEnv)
        setenv(DataDirVariable, previousEnv.c_str(), 1);
    else
        unsetenv(DataDirVariable);
}

int TestEngine::FramesFor(double seconds) const {
    // At 1/60 s per frame, 0.02 s is 1.2 frames and becomes 2. The 1e-6 keeps rounding noise just
    // above a whole number from adding a frame.
    return std::max(0, static_cast<int>(std::ceil(seconds / step - 1e-6)));
}

void TestEngine::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) EngineLoop::Frame();
}

void TestEngine::StepSeconds(double seconds) { StepFrames(FramesFor(seconds)); }

bool TestEngine::LogContains(const std::string& text) const { return CountLogs(text) > 0; }

int TestEngine::CountLogs(const std::string& text) const {
    int n = 0;
    for (auto& l : logs)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace Engine
