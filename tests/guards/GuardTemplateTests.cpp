// The shipped guard template and its animator controller carry what the guard's code relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/Animation/Animator.h"
#include "engine/Graphics/MeshFilter.h"
#include "engine/Graphics/MeshRenderer.h"
#include "engine/PhysicsScene/Collider.h"
#include "tests/guards/GuardTestSupport.h"

using Engine::GameObject;
using Engine::Transform;

namespace GuardTest {
namespace {

// Depth first, each object before its children. Nothing here tests whether an object is active, so
// a callback that cares, like the count of drawn parts below, must test that itself.
void ForEachObject(GameObject& root, const std::function<void(GameObject&)>& fn) {
    fn(root);
    for (Transform* child : root.GetTransform().Children()) ForEachObject(child->GetGameObject(), fn);
}

using GuardTemplateTest = GuardFixture;

TEST_F(GuardTemplateTest, TheShippedGuardHasItsBodyRangeConeLookTargetGunsIconsAndEffects) {
    AIHandle* guard = SpawnGuard({0, 0, 0});
    ASSERT_NE(guard, nullptr);
    engine.StepFrames(2);
    GameObject& root = guard->GetGameObject();

    EXPECT_EQ(root.Tag(), "AI");
    // The cones look for targets on layer 8, so a guard part on that layer could be picked up as
    // if it were the player.
    ForEachObject(root, [](GameObject& o) { EXPECT_NE(o.Layer(), PlayerLayer) << o.Name() << " is on the player's layer"; });
    auto* body = root.GetComponent<Engine::BoxCollider>();
    auto* range = root.GetComponent<Engine::SphereCollider>();
    // The colliders are told apart by type alone: the box has to be the solid body and the sphere
    // the trigger.
    ASSERT_TRUE(body && range);
    EXPECT_FALSE(body->isTrigger);
    EXPECT_TRUE(range->isTrigger);
    EXPECT_NE(root.GetComponent<Waypoints::WaypointFollower>(), nullptr);
    EXPECT_NE(root.GetComponent<Engine::AudioSource>(), nullptr);

    // The order matters: index 0 is the gun shown on patrol, while index 1 must start hidden
    // because a busting guard is expected to show it.
    ASSERT_EQ(guard->Guns.size(), 2u);
    ASSERT_TRUE(guard->Guns[0] && guard->Guns[1]);
    EXPECT_TRUE(guard->Guns[0]->ActiveInHierarchy());
    EXPECT_FALSE(guard->Guns[1]->ActiveSelf());

    ASSERT_EQ(guard->MoodEmojies.size(), 3u);
    // An empty first slot gives a null parent, so the assert below ends the test before a null is
    // followed.
    Transform* iconParent = guard->MoodEmojies[0] ? guard->MoodEmojies[0]->GetTransform().Parent() : nullptr;
    ASSERT_NE(iconParent, nullptr);
    EXPECT_NE(iconParent, &root.GetTransform()) << "hiding the icons' parent would hide the guard";
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(guard->MoodEmojies[i]);
        EXPECT_EQ(guard->MoodEmojies[i]->GetTransform().Parent(), iconParent);
        EXPECT_EQ(guard->MoodEmojies[i]->ActiveSelf(), i == 0) << "calm is shown on patrol";
    }

    ASSERT_TRUE(guard->PlayerLookTarget);
    EXPECT_TRUE(guard->PlayerLookTarget->GetTransform().IsChildOf(root.GetTransform()));
    // While the player is engaged its AITarget is this look target, so a search up the parents
    // from here must reach this guard's own death handle.
    EXPECT_EQ(guard->PlayerLookTarget->GetComponentInParent<AIDeathHandle>(), root.GetComponent<AIDeathHandle>());

    FieldOfView* cone = ConeOf(*guard);
    ASSERT_NE(cone, nullptr);
    EXPECT_EQ(cone->AIController.Get(), guard);
    // Masks hold one bit per layer: the player's is 1 << 8 = 256, the default layer's is 1.
    // Obstacles must leave out 256, or the player's own collider would block the view of it.
    EXPECT_NE(cone->targetMask & (1 << PlayerLayer), 0);
    EXPECT_NE(cone->obstacleMask & 1, 0) << "walls are on the default layer";
    EXPECT_EQ(cone->obstacleMask & (1 << PlayerLayer), 0);
    EXPECT_EQ(cone->obstacleMask & (1 << root.Layer()), 0) << "a guard would hide behind its own body";
    EXPECT_GE(cone->StepCount(), 1);
    ASSERT_TRUE(cone->viewMeshFilter);
    ASSERT_NE(cone->viewMesh, nullptr);
    EXPECT_EQ(cone->viewMesh->name, "View Mesh");
    EXPECT_GT(cone->viewMesh->TriangleCount(), 0u);
    auto* coneRenderer = cone->GetGameObject().GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(coneRenderer, nullptr);
    EXPECT_TRUE(coneRenderer->DrawnMaterial().IsTransparent());

    auto* death = root.GetComponent<AIDeathHandle>();
    ASSERT_NE(death, nullptr);
    EXPECT_TRUE(death->DeathSound);
    ASSERT_TRUE(death->HitParticles);
    // The particles have to be still until the death call; if they played from the start, seeing
    // them play after a kill would prove nothing.
    EXPECT_FALSE(death->HitParticles->playOnAwake);
    EXPECT_FALSE(death->HitParticles->IsPlaying());

    // Checked last, so that warnings from loading, spawning and the frames stepped above are in
    // the log by now.
    for (const Engine::LogLine& line : engine.Logs())
        EXPECT_NE(line.level, Engine::LogLevel::Warning) << line.text;
}

TEST_F(GuardTemplateTest, TheGuardAnimatorHasTheBoolsTheAlertLayerAndTheLookAroundEvent) {
    AIHandle* guard = SpawnGuard({0, 0, 0});
    ASSERT_NE(guard, nullptr);
    auto* animator = guard->GetComponent<Engine::Animator>();
    ASSERT_TRUE(animator && animator->Controller());
    const Engine::AnimatorController& controller = *animator->Controller();
    for (const char* name : {"Alert", "Bust", "Dead"}) {
        // A missing parameter gives a negative index, which the cast to size_t would turn into a
        // huge one, so the assert has to come first.
        const int index = controller.FindParameter(name);
        ASSERT_GE(index, 0) << name;
        EXPECT_EQ(controller.Parameters()[static_cast<size_t>(index)].kind, Engine::AnimatorParameterKind::Bool) << name;
    }
    ASSERT_GE(controller.Layers().size(), 2u);
    EXPECT_EQ(controller.Layers()[1].defaultWeight, 0.0f) << "the alert layer is off until a sighting";

    // Each match adds 1, so both a missing event and a duplicate fail. Only layer 0 is searched;
    // an event on the alert layer would not count.
    int lookAroundEvents = 0;
    for (const Engine::AnimatorState& state : controller.Layers()[0].states)
        for (const Engine::AnimationEvent& event : state.events) lookAroundEvents += event.method == "SetAlertModeOnn";
    EXPECT_EQ(lookAroundEvents, 1) << "the base layer's look-around ends by calling SetAlertModeOnn";
}

}  // namespace
TEST_F(GuardTemplateTest, AStruckGuardFallsAndItsBodyStaysLyingOnTheFloor) {
    AIHandle* guard = SpawnGuard({0, 0, 0});
    ASSERT_NE(guard, nullptr);
    engine.StepFrames(2);
    GameObject& root = guard->GetGameObject();
    Transform* body = root.GetTransform().Find("Body");
    Transform* head = body ? body->Find("Head") : nullptr;
    ASSERT_TRUE(body && head);
    // Taken before the death call as the baseline. With a standing head at 1.7, say, the first
    // check passes only between 1.0 and 1.5, which rules out both a guard that never moves and one
    // that drops at once.
    const float standingHead = head->Position().y;
    guard->GetComponent<AIDeathHandle>()->AIDeathCall();
    // First the knees give (the head drops), then it topples over backwards.
    engine.StepSeconds(0.4);
    EXPECT_LT(head->Position().y, standingHead - 0.2f) << "sinking";
    EXPECT_GT(head->Position().y, 1.0f) << "not down yet";
    engine.StepSeconds(3);
    // Down on its back: the head at floor height, the body's up axis lying flat, and every part
    // of it still drawn.
    EXPECT_LT(head->Position().y, 0.5f);
    // The up axis has y = 1 when standing and 0 when flat; 0.2 allows a tilt of about 11 degrees
    // to either side.
    EXPECT_LT(std::fabs(body->Up().y), 0.2f);
    int drawn = 0;
    ForEachObject(body->GetGameObject(), [&](GameObject& o) {
        if (auto* r = o.GetComponent<Engine::MeshRenderer>(); r && o.ActiveInHierarchy() && r->Enabled()) ++drawn;
    });
    EXPECT_GE(drawn, 8) << "legs, torso, belt, face, cap, brim, sleeves and hands";
    // Long enough to catch an animator that leaves the fallen pose and stands the guard up again.
    engine.StepSeconds(10);
    EXPECT_LT(head->Position().y, 0.5f) << "it stays down";
}

}  // namespace GuardTest
