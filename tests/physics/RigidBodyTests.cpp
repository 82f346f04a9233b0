// Light rigid bodies: gravity, resting on the floor, impulses, friction, and a crate pushed by a
// character through its hit callback.
#include <cmath>

#include "tests/physics/PhysicsTestWorld.h"

namespace Engine::PhysicsTest {
namespace {

// Steps boxes with light rigid bodies through falling, sliding, pushing and sleeping, and checks
// where they end up. Crates are unit cubes, so one resting on a floor with its top at y = 0 has
// its centre at 0.5. Time moves in steps of 1/60 second, so 60 steps are one second. Impulses show
// in the velocity at once, while forces wait for the next step.
class RigidBodyTest : public PhysicsTest {
protected:
    ColliderId AddCrate(Vector3 position, float mass = 10) {
        ColliderId crate = world.CreateCollider(BoxDef(position, {1, 1, 1}));
        world.AddRigidBody(crate, {.mass = mass});
        return crate;
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) world.Step(kDt);
    }
};

TEST_F(RigidBodyTest, ACrateFallsAndRestsOnTheFloor) {
    AddFloor();
    ColliderId crate = AddCrate({0, 3, 0});
    Steps(20);
    // Twenty steps are a third of a second. The bound uses the 0.44 m fallen in 0.3 s, which
    // leaves room for the error of stepping.
    EXPECT_LT(world.Position(crate).y, 3 - 0.5f * 9.81f * 0.3f * 0.3f);
    Steps(100);
    EXPECT_NEAR(world.Position(crate).y, 0.5f, 0.01f);
    EXPECT_NEAR(world.Velocity(crate).Magnitude(), 0, 1e-3f);
    // Two more seconds show that the resting crate neither sinks nor creeps.
    Steps(120);
    EXPECT_NEAR(world.Position(crate).y, 0.5f, 0.01f);
}

TEST_F(RigidBodyTest, AFastCrateDoesNotFallThroughAThinFloor) {
    world.CreateCollider(BoxDef({0, -0.05f, 0}, {20, 0.1f, 20}));
    ColliderId crate = AddCrate({0, 50, 0});
    // At 60 m/s the crate moves 1 m per step, ten times the floor's thickness, so testing only the
    // end position of each step could miss the floor.
    world.SetVelocity(crate, {0, -60, 0});
    Steps(120);
    EXPECT_NEAR(world.Position(crate).y, 0.5f, 0.01f);
}

TEST_F(RigidBodyTest, AnImpulseSlidesTheCrateWhichFrictionThenStops) {
    AddFloor();
    ColliderId crate = AddCrate({0, 0.51f, 0});
    // Lets the crate drop the last centimetre and settle, so that the impulse acts on a body at
    // rest. 20 / 10 kg then gives 2 m/s.
    Steps(30);
    world.AddImpulseAtPosition(crate, {20, 0, 0}, world.Position(crate) + Vector3{-0.5f, 0, 0});
    EXPECT_NEAR(world.Velocity(crate).x, 2, 1e-4f);
    Steps(120);
    // Friction 0.5 decelerates at 0.5 g: from 2 m/s it stops after v^2 / (2 a) = 0.41 m.
    EXPECT_NEAR(world.Position(crate).x, 4 / (2 * 0.5f * 9.81f), 0.03f);
    EXPECT_NEAR(world.Position(crate).y, 0.5f, 0.01f);
    EXPECT_NEAR(world.Velocity(crate).Magnitude(), 0, 1e-3f);
    // Pushed off its centre, it still does not turn: bodies hold their rotation.
    EXPECT_EQ(world.Rotation(crate), Quaternion::Identity());
}

TEST_F(RigidBodyTest, ForcesAccumulateUntilTheNextStep) {
    ColliderId crate = AddCrate({0, 0, 0}, 2);
    world.SetUseGravity(crate, false);
    world.AddForce(crate, {4, 0, 0});
    world.AddForceAtPosition(crate, {4, 0, 0}, {1, 1, 1});
    world.Step(0.5f);
    EXPECT_NEAR(world.Velocity(crate).x, 2, 1e-5f);  // 8 N / 2 kg for 0.5 s
    world.Step(0.5f);
    // The first step used up the forces. Had they been kept, the velocity would now be 4.
    EXPECT_NEAR(world.Velocity(crate).x, 2, 1e-5f);
}

TEST_F(RigidBodyTest, AKinematicBodyStaysWhereTheCallerPutsIt) {
    ColliderId crate = AddCrate({0, 3, 0});
    world.SetKinematic(crate, true);
    // Neither this impulse nor gravity may move a kinematic body, so the position is compared
    // exactly.
    world.AddImpulse(crate, {10, 0, 0});
    Steps(30);
    EXPECT_EQ(world.Position(crate), Vector3(0, 3, 0));
    world.SetPose(crate, {1, 3, 0}, {});
    Steps(1);
    EXPECT_EQ(world.Position(crate), Vector3(1, 3, 0));
}

TEST_F(RigidBodyTest, ACrateSlidingIntoAWallStopsAtIt) {
    AddFloor();
    world.CreateCollider(BoxDef({3, 1, 0}, {1, 2, 10}));  // face at 2.5
    ColliderId crate = AddCrate({0, 0.5f, 0});
    world.SetVelocity(crate, {8, 0, 0});
    Steps(60);
    // The wall's face at 2.5 less half the crate's width. Friction alone would need 64 / 9.81 =
    // 6.5 m to stop it from 8 m/s, so the wall does the stopping.
    EXPECT_NEAR(world.Position(crate).x, 2.0f, 0.01f);
    EXPECT_NEAR(world.Velocity(crate).x, 0, 1e-3f);
}

TEST_F(RigidBodyTest, ACharacterPushesACrateThroughItsHitCallback) {
    AddFloor();
    ColliderId crate = AddCrate({2, 0.5f, 0});
    ColliderId character = world.CreateCollider(CharacterDef({0, 0, 0}));
    world.SetControllerHitCallback([&](const ControllerHit& hit) {
        // Passes over colliders without a body, such as the floor, and hits from moving mostly
        // downward, so that standing on something does not push it.
        if (!world.HasRigidBody(hit.collider) || hit.moveDirection.y < -0.5f) return;
        // The vertical part is dropped so that the push only slides the crate along the floor.
        Vector3 push{hit.moveDirection.x, 0, hit.moveDirection.z};
        world.AddImpulseAtPosition(hit.collider, push * 2.0f, hit.point);
    });
    Frames(character, {}, 5, true);
    Frames(character, {2, 0, 0}, 120, true);
    EXPECT_GT(world.Position(crate).x, 3.0f);
    EXPECT_NEAR(world.Position(crate).y, 0.5f, 0.01f);
    EXPECT_NEAR(world.Position(crate).z, 0, 0.01f);
    // The character's radius and the crate's half width add up to 1, so a smaller gap would mean
    // they overlap. The extra 0.01 is tolerance.
    EXPECT_LT(world.Position(character).x, world.Position(crate).x - 0.99f);
}

TEST_F(RigidBodyTest, ARestingCrateSleepsAndWakesWhenPushedOrWhenItsFloorGoes) {
    ColliderId floor = AddFloor();
    ColliderId crate = AddCrate({0, 0.5f, 0});
    Steps(60);
    EXPECT_TRUE(world.IsSleeping(crate));
    world.AddImpulse(crate, {10, 0, 0});
    // The impulse wakes the crate by itself, before any step runs. At 1 m/s it then slides about
    // 0.1 m.
    EXPECT_FALSE(world.IsSleeping(crate));
    Steps(120);
    EXPECT_GT(world.Position(crate).x, 0.05f);
    EXPECT_TRUE(world.IsSleeping(crate));
    world.DestroyCollider(floor);
    // Destroying the support wakes the crate at once. If it slept on, it would hang in the air.
    EXPECT_FALSE(world.IsSleeping(crate));
    Steps(30);
    EXPECT_LT(world.Position(crate).y, 0);
}

TEST_F(RigidBodyTest, ASleepingCrateWakesWhenAKinematicPlatformUnderItMoves) {
    ColliderId platform = world.CreateCollider(BoxDef({0, -0.5f, 0}, {4, 1, 4}));
    world.AddRigidBody(platform, {.isKinematic = true});
    ColliderId crate = AddCrate({0, 0.5f, 0});
    Steps(60);
    ASSERT_TRUE(world.IsSleeping(crate));
    // The platform's top drops from 0 to -1, so the woken crate must settle with its centre at
    // -0.5.
    world.SetPose(platform, {0, -1.5f, 0}, {});
    EXPECT_FALSE(world.IsSleeping(crate));
    Steps(60);
    EXPECT_NEAR(world.Position(crate).y, -0.5f, 0.01f);
}

TEST_F(RigidBodyTest, CharacterCapsulesTakeNoBody) {
    ColliderId character = world.CreateCollider(CharacterDef({0, 0, 0}));
    // The refusal is reported by the return value, and the collider is left without a body.
    EXPECT_FALSE(world.AddRigidBody(character, {}));
    EXPECT_FALSE(world.HasRigidBody(character));
}

}  // namespace
}  // namespace Engine::PhysicsTest
