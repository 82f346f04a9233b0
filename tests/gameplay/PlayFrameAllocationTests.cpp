#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoplay/AutoplayBot.h"
#include "engine/Content/Json.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Draw2D/SpriteBatch.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/AllocationCounter.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/InterfaceRenderer.h"

namespace {

// The whole game as shipped, played by the patient bot through its menus into the first level:
// once the level is built and has played a while (its guards patrolling and watching, the
// player walking, the interface drawn every frame), a frame of play allocates nothing.
TEST(PlayFrameAllocations, AWarmStretchOfTheFirstLevelsPlayAllocatesNothingInAnyFrame) {
    constexpr int WarmFrames = 180;      // three seconds past the level build
    constexpr int MeasuredFrames = 420;  // seven seconds of play, walking the level's first stretch
    Engine::TestEngine engine;
    int runStarts = 0;
    bool runEnded = false;
    int events = 0;
    const int observer = Engine::Trace::AddObserver([&](const std::string& event, const Engine::Json&) {
        ++events;
        if (event == "run_start") ++runStarts;
        if (event == "win" || event == "loss") runEnded = true;
    });
    AutoplayBot::Settings settings;
    settings.levels = 1;
    AutoplayBot::Spawn(settings);
    Engine::SceneManager::LoadScene("SplashScreen");
    Engine::SpriteBatch batch;
    auto frame = [&] {
        engine.StepFrames(1);
        batch.Clear();
        Engine::UI::InterfaceRenderer::Draw(batch);
    };
    for (int i = 0; i < 60 * 60 && runStarts == 0; ++i) frame();
    ASSERT_EQ(runStarts, 1) << "the bot did not start a run within a minute";
    for (int i = 0; i < WarmFrames; ++i) frame();
    ASSERT_FALSE(runEnded) << "the run ended while warming up";

    struct Allocating {
        int frame;
        size_t count;
    };
    std::vector<Allocating> allocating;
    allocating.reserve(MeasuredFrames);
    int measured = 0;
    for (; measured < MeasuredFrames && !runEnded; ++measured) {
        const int eventsBefore = events;
        const size_t made = Engine::AllocationCounter::During(frame);
        // A frame that hands a trace event to a listener (here the bot and this test; a player's
        // game has none) builds the event's fields: that is the diagnostic's cost, not play's.
        if (made > 0 && events == eventsBefore) allocating.push_back({measured, made});
    }
    Engine::Trace::RemoveObserver(observer);

    EXPECT_GE(measured, 300) << "too short a stretch of play to tell";
    EXPECT_GT(Engine::UI::InterfaceRenderer::LastDrawCount(), 0u) << "the level's interface was drawn";
    for (const Allocating& a : allocating)
        ADD_FAILURE() << "play frame " << WarmFrames + a.frame << " after the run's start made " << a.count
                      << " allocations";
}

}  // namespace
