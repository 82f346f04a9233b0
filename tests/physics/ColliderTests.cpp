// Collider lifetime and ids: generations, stale ids, the current world, bounds.
#include "tests/physics/PhysicsTestWorld.h"

namespace Engine::PhysicsTest {
namespace {

// Covers collider ids and the state kept per collider, using the shared fixture, which gives each
// test its own world and makes it current. An id carries a slot index and a generation, so an old
// id can be told apart from the collider that now holds the same slot. The later tests change
// pose, scale or shape and read the result back through bounds, a ray or the shape itself.
class ColliderTest : public PhysicsTest {};

TEST_F(ColliderTest, AStaleIdIsInvalidEvenAfterItsSlotIsReused) {
    ColliderId a = world.CreateCollider(BoxDef({0, 0, 0}, {1, 1, 1}));
    EXPECT_TRUE(world.IsValid(a));
    EXPECT_EQ(world.ColliderCount(), 1);
    world.DestroyCollider(a);
    EXPECT_FALSE(world.IsValid(a));
    ColliderId b = world.CreateCollider(SphereDef({0, 0, 0}, 1));
    EXPECT_EQ(b.index, a.index);
    EXPECT_NE(b.generation, a.generation);
    EXPECT_FALSE(world.IsValid(a));
    EXPECT_TRUE(world.IsValid(b));
    world.DestroyCollider(a);  // stale: no effect
    EXPECT_TRUE(world.IsValid(b));
    EXPECT_EQ(world.ColliderCount(), 1);
}

TEST_F(ColliderTest, TheNullIdIsNeverValidAndEveryOperationOnItIsHarmless) {
    ColliderId none;
    EXPECT_TRUE(none.IsNull());
    EXPECT_FALSE(world.IsValid(none));
    world.SetPose(none, {1, 1, 1}, {});
    world.SetEnabled(none, false);
    world.SetLayer(none, 3);
    world.DestroyCollider(none);
    EXPECT_EQ(world.Move(none, {1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(world.UserData(none), nullptr);
    EXPECT_FALSE(world.HasRigidBody(none));
}

TEST_F(ColliderTest, TheCurrentWorldIsWhatTheCreatorSet) {
    EXPECT_EQ(PhysicsWorld::Current(), &world);
    {
        // The inner scope ends the second world while it is still current. Its destructor leaves
        // the current world null and does not bring back the fixture's world.
        PhysicsWorld other;
        PhysicsWorld::SetCurrent(&other);
        EXPECT_EQ(PhysicsWorld::Current(), &other);
    }
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);  // cleared by the destroyed world
}

TEST_F(ColliderTest, BoundsFollowPoseScaleAndRotation) {
    ColliderId box = world.CreateCollider(BoxDef({1, 2, 3}, {2, 2, 2}));
    Aabb b = world.Bounds(box);
    // Centre 1 minus half size 1 gives 0, and along z centre 3 plus 1 gives 4.
    EXPECT_NEAR(b.min.x, 0, 1e-5f);
    EXPECT_NEAR(b.max.z, 4, 1e-5f);
    world.SetPose(box, {0, 0, 0}, Quaternion::Euler(0, 45, 0), {1, 1, 1});
    b = world.Bounds(box);
    // Half extents of 1 turned 45 degrees about Y reach sqrt(2) along x, while the height along
    // the turning axis stays 1.
    EXPECT_NEAR(b.max.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.max.y, 1, 1e-5f);
    // Direction 2 lays the capsule along z, and its height includes the caps. Scaled by 2, half
    // the height becomes 4 and the radius 1.
    ColliderId capsule = world.CreateCollider(CapsuleDef({0, 0, 0}, 0.5f, 4, 2));
    world.SetPose(capsule, {0, 0, 0}, {}, {2, 2, 2});
    b = world.Bounds(capsule);
    EXPECT_NEAR(b.max.z, 4, 1e-5f);
    EXPECT_NEAR(b.max.x, 1, 1e-5f);
}

TEST_F(ColliderTest, AShapeKeepsItsKindAcrossUpdatesAndDefinitionsAreKept) {
    ColliderDef def = SphereDef({0, 0, 0}, 1);
    def.layer = 4;
    def.isTrigger = true;
    ColliderId s = world.CreateCollider(def);
    EXPECT_EQ(world.Layer(s), 4);
    EXPECT_TRUE(world.IsTrigger(s));
    EXPECT_TRUE(world.IsEnabled(s));
    ColliderShape shape = world.Shape(s);
    shape.kind = ShapeKind::Box;
    shape.boxSize = {4, 4, 4};
    world.SetShape(s, shape);
    EXPECT_EQ(world.Shape(s).kind, ShapeKind::Box);
    // At y = z = 1.9 the ray passes outside the old unit sphere but inside the 4-wide box, so a
    // hit proves the new shape is used. The filter must admit triggers because this collider is
    // one.
    EXPECT_TRUE(world.RayCast({-5, 1.9f, 1.9f}, {1, 0, 0}, 10, {kAllLayers, QueryTriggers::Collide}));
    shape.kind = ShapeKind::CharacterCapsule;
    world.SetShape(s, shape);  // refused with a warning
    EXPECT_EQ(world.Shape(s).kind, ShapeKind::Box);
}

}  // namespace
}  // namespace Engine::PhysicsTest
