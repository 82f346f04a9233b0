// A level built from templates: guards placed with their patrols as template overrides, walls
// from the level's own wall template, the player hidden in a closed corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/guards/GuardTestSupport.h"

using Engine::Vector3;

namespace GuardTest {
namespace {

class GuardHallTest : public GuardFixture {
protected:
    Engine::GameObject* level = nullptr;
    std::vector<AIHandle*> guards;
    FirstPersonController* player = nullptr;

    void SetUp() override {
        GuardFixture::SetUp();
        level = LoadFixtureLevel("GuardHall");
        ASSERT_NE(level, nullptr);
        level->GetComponentsInChildren(guards);
        Engine::Transform* spawn = level->GetTransform().Find("SpawnPoint");
        ASSERT_NE(spawn, nullptr);
        player = SpawnRig(spawn->Position(), 225);
        ASSERT_NE(player, nullptr);
    }
};

TEST_F(GuardHallTest, GuardsPlacedWithOverridesPatrolTheirRoutesAndDoNotSeeThroughWalls) {
    ASSERT_EQ(guards.size(), 8u);
    std::vector<Vector3> starts;
    for (AIHandle* g : guards) {
        auto* path = g->GetComponent<Waypoints::WaypointFollower>();
        ASSERT_GE(path->waypoints.size(), 2u) << g->GetGameObject().Name();
        starts.push_back(g->GetTransform().Position());
    }
    std::vector<float> farthest(guards.size(), 0.0f);
    for (int second = 0; second < 8; ++second) {
        engine.StepSeconds(1);
        for (size_t i = 0; i < guards.size(); ++i)
            farthest[i] = std::max(farthest[i], (guards[i]->GetTransform().Position() - starts[i]).Magnitude());
    }
    for (size_t i = 0; i < guards.size(); ++i) {
        EXPECT_GT(farthest[i], 3.0f) << guards[i]->GetGameObject().Name();
        EXPECT_FALSE(guards[i]->AIPathRef->IsPaused());
    }
    EXPECT_EQ(events.Count("alerted"), 0) << "the corner is closed";
    EXPECT_EQ(gc->Losses(), 0);
    for (const Engine::LogLine& line : engine.Logs())
        EXPECT_NE(line.level, Engine::LogLevel::Warning) << line.text;
}

TEST_F(GuardHallTest, APlayerWhoWalksIntoAConeIsBustedByThatGuard) {
    engine.StepSeconds(1);
    AIHandle* guard = guards[3];  // walks the middle of the west half, north and south
    Engine::Transform& eye = guard->FieldofView->GetTransform();
    const Vector3 inFront = eye.Position() + eye.Forward() * 4.0f;  // seen, out of the close range
    player->GetTransform().SetPosition({inFront.x, RigHeight + 0.01f, inFront.z});
    ASSERT_TRUE(engine.StepUntil([&] { return gc->Losses() > 0; }, 3.0));
    ASSERT_EQ(events.Count("busting"), 1);
    EXPECT_EQ(events.All().back().name, guard->GetGameObject().Name());
    EXPECT_TRUE(guard->AIPathRef->IsPaused());
}

TEST_F(GuardHallTest, APlayerWhoStealsUpBehindAGuardStrikesItDownAndIsReleased) {
    engine.StepSeconds(1);
    AIHandle* guard = guards[3];
    guard->AIPathRef->Pause();  // holds still for the approach
    Engine::Transform& body = guard->GetTransform();
    const Vector3 behind = body.Position() - body.Forward() * 1.6f;
    player->GetTransform().SetPosition({behind.x, RigHeight + 0.01f, behind.z});
    ASSERT_TRUE(engine.StepUntil([&] { return player->InTargetRange; }, 0.5));
    // The rig turns to the guard, its ray meets the body and the arms strike.
    ASSERT_TRUE(engine.StepUntil([&] { return guard->IsDead(); }, 4.0));
    EXPECT_EQ(events.Count("dead"), 1);
    EXPECT_EQ(events.Count("alerted"), 0) << "never seen";
    EXPECT_FALSE(player->InTargetRange);
    EXPECT_FALSE(player->AITarget);
    EXPECT_FALSE(guard->FieldofView->ActiveSelf());
    engine.StepSeconds(3);
    EXPECT_EQ(gc->Losses(), 0);
}

}  // namespace
}  // namespace GuardTest
