// The cones and the sight scan allocate nothing per frame once warm, and neither do whole frames
// of guards patrolling with their cones.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/PhysicsScene/Physics.h"
#include "engine/Testing/AllocationCounter.h"
#include "tests/guards/GuardTestSupport.h"

using Engine::AllocationCounter;
using Engine::Vector3;

namespace GuardTest {
namespace {

// Four guards in a room of pillars, so every cone is clipped and finds edges.
class ConeAllocationTest : public GuardFixture {
protected:
    std::vector<AIHandle*> guards;
    Engine::GameObject* target = nullptr;

    void SetUp() override {
        GuardFixture::SetUp();
        for (int x = -2; x <= 2; ++x)
            for (int z = -2; z <= 2; ++z)
                if ((x + z) % 2 == 0 && (x != 0 || z != 0)) MakeWall({x * 3.0f, 1.5f, z * 3.0f}, {0.8f, 3, 0.8f});
        MakeWall({0, 1.5f, 9}, {20, 3, 0.3f});
        for (Vector3 at : {Vector3{-4.5f, 0, -4.5f}, Vector3{4.5f, 0, -4.5f}, Vector3{-4.5f, 0, 4.5f}, Vector3{4.5f, 0, 4.5f}})
            guards.push_back(SpawnGuard(at, 0, {at, at + Vector3{0, 0, 3}}));
        target = MakeTarget({0, RigHeight, 0});
    }
};

TEST_F(ConeAllocationTest, RebuildingAndScanningConesThatSweepAcrossWallsAllocatesNothing) {
    engine.StepFrames(3);
    std::vector<FieldOfView*> cones;
    for (AIHandle* g : guards) cones.push_back(ConeOf(*g));
    size_t largest = 0, smallest = SIZE_MAX;
    int sightings = 0;
    auto sweep = [&](int i) {
        for (size_t k = 0; k < guards.size(); ++k) {
            guards[k]->GetTransform().SetRotation(Engine::Quaternion::Euler(0, 7.0f * i + 90.0f * k, 0));
            target->GetTransform().SetPosition({5 * std::sin(0.05f * i), RigHeight, 5 * std::cos(0.07f * i)});
            Engine::Physics::SyncTransforms();
            cones[k]->FindVisibleTargets();
            cones[k]->DrawFieldOfView();
            largest = std::max(largest, cones[k]->viewMesh->VertexCount());
            smallest = std::min(smallest, cones[k]->viewMesh->VertexCount());
            sightings += !cones[k]->visibleTargets.empty();
        }
    };
    for (int i = 0; i < 3; ++i) sweep(i);  // warm: the first scan touches the physics buffers
    AllocationCounter counter;
    for (int i = 3; i < 400; ++i) sweep(i);
    EXPECT_EQ(counter.Count(), 0u);
    const size_t plain = static_cast<size_t>(cones[0]->StepCount()) + 2;
    EXPECT_GT(largest, plain) << "the sweep met edges";
    EXPECT_LE(smallest, plain);
    EXPECT_GT(sightings, 0) << "the scans saw the target at times";
}

TEST_F(ConeAllocationTest, FramesOfGuardsPatrollingWithTheirConesAllocateNothingOnceWarm) {
    target->GetTransform().SetPosition({0, RigHeight, 40});  // out of every cone
    engine.StepSeconds(5);  // past the first mood refresh
    for (AIHandle* g : guards) ASSERT_FALSE(g->TargetAcquired);
    AllocationCounter counter;
    engine.StepSeconds(9);  // two more refreshes, 45 scans per guard
    EXPECT_EQ(counter.Count(), 0u);
    for (AIHandle* g : guards) EXPECT_FALSE(g->AIPathRef->IsPaused());
}

}  // namespace
}  // namespace GuardTest
