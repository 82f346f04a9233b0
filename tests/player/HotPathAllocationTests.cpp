/*
 * Verifies that the controller's per-frame work allocates nothing after warming up. Each test runs
 * the code once or more before it creates an AllocationCounter, so first-use costs stay out of the
 * count. Two tests call Update directly and measure the controller alone; the walking test steps
 * the engine, so its count covers whole frames.
 */
#include <gtest/gtest.h>

#include "engine/Scene/GameObject.h"
#include "game/FirstPersonController.h"
#include "plugins/TouchInput/TouchControls.h"
#include "engine/Testing/AllocationCounter.h"
#include "tests/player/PlayerTestSupport.h"

using namespace PlayerTest;
using Engine::AllocationCounter;
using Engine::GameObject;

namespace {

class HotPathTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SpawnRig();
        Settle();
    }
};

TEST_F(HotPathTest, SteeringAndTheDetectionRayAllocateNothingOnceWarm) {
    MakeMarker("Point", {10, StandingHeight, 0}, "PathPoint");
    GameObject* guard = MakeBox("GuardBody", {0, StandingHeight, 3}, {0.6f, 1.8f, 0.6f}, "AI");
    GameObject* eyes = MakeMarker("GuardEyes", {-10, 1.6f, 1});
    player->StartCastingRay();
    engine.StepFrames(5);

    struct Phase {
        const char* name;
        bool engaged;
        bool guardThere;
    };
    for (Phase phase : {Phase{"path point, ray hitting the guard", false, true},
                        Phase{"engaged, ray hitting the guard", true, true},
                        Phase{"engaged, ray hitting nothing", true, false}}) {
        // Target and range flag change together, so an engaged phase never runs with a null
        // target.
        player->InTargetRange = phase.engaged;
        player->AITarget = phase.engaged ? eyes : nullptr;
        guard->SetActive(phase.guardThere);
        // Every phase gets its own warm-up, since switching targets or hiding the guard may take a
        // path not run before.
        player->Update();  // warm
        AllocationCounter counter;
        for (int i = 0; i < 20; ++i) player->Update();
        EXPECT_EQ(counter.Count(), 0u) << phase.name;
    }
}

TEST_F(HotPathTest, WalkingFramesAllocateNothingOnceWarmWhenThereIsNothingToShove) {
    MakeMarker("Point", {0, StandingHeight, 40}, "PathPoint");
    TouchInput::TouchControls::HoldAxes("Joystick", 0.3f, 1);
    engine.StepFrames(20);
    AllocationCounter counter;
    engine.StepFrames(50);
    EXPECT_EQ(counter.Count(), 0u);
    // Guards against an empty success: a rig that never moved would also show zero allocations.
    EXPECT_GT(rig->GetTransform().Position().z, 2.0f);
}

TEST_F(HotPathTest, SearchingForAMissingPathPointAllocatesNothing) {
    // No path point exists in this scene, so PathPoint stays empty and the lookup cannot be
    // satisfied by an earlier result.
    player->Update();
    AllocationCounter counter;
    for (int i = 0; i < 20; ++i) player->Update();
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_FALSE(player->PathPoint);
}

}  // namespace
