// The character capsule: collide-and-slide, grounding, slopes, steps, gravity from the caller,
// the hit callback and run-time changes.
#include <cmath>
#include <vector>

#include "tests/physics/PhysicsTestWorld.h"

namespace Engine::PhysicsTest {
namespace {

constexpr float kSkin = 0.04f;  // the default: 8% of the 0.5 radius

class CharacterTest : public PhysicsTest {};

TEST_F(CharacterTest, StaysGroundedOnAFloorASkinWidthAboveIt) {
    AddFloor();
    // Starts 0.2 above the floor, so it has to come down to the skin width and is not simply found
    // there.
    ColliderId c = world.CreateCollider(CharacterDef({0, 0.2f, 0}));
    Frames(c, {}, 30);
    EXPECT_TRUE(world.IsGrounded(c));
    EXPECT_TRUE(HasFlag(world.LastCollisionFlags(c), CollisionFlags::Below));
    EXPECT_NEAR(world.Position(c).y, kSkin, 0.005f);
    EXPECT_NEAR(world.Position(c).x, 0, 1e-4f);
    EXPECT_NEAR(world.Position(c).z, 0, 1e-4f);
}

TEST_F(CharacterTest, FallsUnderTheCallersGravityAndLandsGrounded) {
    AddFloor();
    ColliderId c = world.CreateCollider(CharacterDef({0, 3, 0}));
    int airborne = 0;
    float lastY = 3;
    // The frame limit ends the loop if the character never lands; the grounded check after it then
    // reports the failure.
    for (int i = 0; i < 120 && !world.IsGrounded(c); ++i) {
        Frame(c, {});
        if (!world.IsGrounded(c)) {
            ++airborne;
            EXPECT_LT(world.Position(c).y, lastY);
        }
        lastY = world.Position(c).y;
    }
    EXPECT_TRUE(world.IsGrounded(c));
    // Free fall from 3 m takes about 0.78 s, 47 frames.
    EXPECT_GT(airborne, 40);
    EXPECT_LT(airborne, 50);
    EXPECT_NEAR(world.Position(c).y, kSkin, 0.005f);
    // Ten more frames show that the landing lasts and that the character neither bounces nor
    // sinks.
    Frames(c, {}, 10);
    EXPECT_TRUE(world.IsGrounded(c));
    EXPECT_NEAR(world.Position(c).y, kSkin, 0.005f);
}

TEST_F(CharacterTest, StopsAtAWallHitHeadOn) {
    AddFloor();
    ColliderId wall = world.CreateCollider(BoxDef({3, 1, 0}, {1, 2, 10}));  // face at x = 2.5
    ColliderId c = world.CreateCollider(CharacterDef({0, 0, 0}));
    // Settles on the floor first, so the walk starts grounded and at rest height. The other tests
    // that walk on a floor mostly begin the same way.
    Frames(c, {}, 5);
    CollisionFlags flags = CollisionFlags::None;
    for (int i = 0; i < 120; ++i) flags = Frame(c, {3, 0, 0});
    EXPECT_NEAR(world.Position(c).x, 2.5f - 0.5f - kSkin, 0.005f);
    EXPECT_NEAR(world.Position(c).z, 0, 1e-3f);
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Below));
    EXPECT_TRUE(world.IsGrounded(c));
    // The caller still asks for 3 m/s, but the reported velocity is that of the real movement,
    // which the wall has stopped.
    EXPECT_NEAR(world.CharacterVelocity(c).x, 0, 0.05f);
    (void)wall;
}

TEST_F(CharacterTest, SlidesAlongAWallHitAt45DegreesKeepingTheTangentialPart) {
    AddFloor();
    // A wall along (1, 0, 1); its face towards the character has the normal (-1, 0, 1) / sqrt 2.
    world.CreateCollider(BoxDef({3, 1, 0}, {0.5f, 2, 30}, Quaternion::Euler(0, 45, 0)));
    ColliderId c = world.CreateCollider(CharacterDef({0, 0, 0}));
    Frames(c, {}, 5);
    Frames(c, {2, 0, 0}, 60);  // reaches the wall within the first second
    // Measured from here, once contact is steady, so the approach to the wall does not count
    // towards the slide.
    Vector3 before = world.Position(c);
    Frames(c, {2, 0, 0}, 30);
    Vector3 moved = world.Position(c) - before;
    // (2, 0, 0) less its part along the normal: (1, 0, 1), for half a second.
    EXPECT_NEAR(moved.x, 0.5f, 0.02f);
    EXPECT_NEAR(moved.z, 0.5f, 0.02f);
    EXPECT_NEAR(moved.y, 0, 1e-3f);
    EXPECT_TRUE(HasFlag(world.LastCollisionFlags(c), CollisionFlags::Sides));
    // The slide (1, 0, 1) has length sqrt 2, about 1.41 of the 2 m/s asked for: the part pointing
    // into the wall is lost and not turned into extra speed along it.
    EXPECT_NEAR(world.CharacterVelocity(c).Magnitude(), std::sqrt(2.0f), 0.05f);
}

TEST_F(CharacterTest, StopsInACornerOfTwoWalls) {
    AddFloor();
    world.CreateCollider(BoxDef({3, 1, 0}, {1, 2, 10}));
    world.CreateCollider(BoxDef({0, 1, 3}, {10, 2, 1}));
    ColliderId c = world.CreateCollider(CharacterDef({0, 0, 0}));
    Frames(c, {}, 5);
    Frames(c, {2, 0, 2}, 120);
    // Both faces lie at 2.5, so each axis ends at 2.5 - 0.5 - 0.04 = 1.96. Sliding off one wall
    // must not push the capsule into the other.
    EXPECT_NEAR(world.Position(c).x, 2 - kSkin, 0.01f);
    EXPECT_NEAR(world.Position(c).z, 2 - kSkin, 0.01f);
}

TEST_F(CharacterTest, StaysGroundedWithoutDriftingOnA30DegreeRamp) {
    // Rotated 30 degrees about Z, the top face's normal is (-0.5, 0.866, 0): rising towards +x.
    world.CreateCollider(BoxDef({0, -1, 0}, {20, 2, 10}, Quaternion::Euler(0, 0, 30)));
    // At x = 0 the tilted top lies at 1 / cos 30 - 1, about 0.15, so 0.6 leaves the capsule clear
    // of the ramp and lets it drop onto it.
    ColliderId c = world.CreateCollider(CharacterDef({0, 0.6f, 0}));
    Frames(c, {}, 60);
    EXPECT_TRUE(world.IsGrounded(c));
    // Taken after a second of settling, so that the next second measures drift alone: a downward
    // pull must not turn into a slow slide along the slope.
    Vector3 before = world.Position(c);
    Frames(c, {}, 60);
    EXPECT_TRUE(world.IsGrounded(c));
    EXPECT_NEAR(world.Position(c).x, before.x, 0.01f);
    EXPECT_NEAR(world.Position(c).y, before.y, 0.01f);
}

TEST_F(CharacterTest, WalksUpAndDownA30DegreeRampGrounded) {
    world.CreateCollider(BoxDef({0, -1, 0}, {20, 2, 10}, Quaternion::Euler(0, 0, 30)));
    ColliderId c = world.CreateCollider(CharacterDef({0, 0.6f, 0}));
    Frames(c, {}, 30);
    Vector3 start = world.Position(c);
    int grounded = 0;
    for (int i = 0; i < 60; ++i) {
        Frame(c, {2, 0, 0});
        grounded += world.IsGrounded(c);
    }
    Vector3 up = world.Position(c) - start;
    EXPECT_GT(up.x, 1.0f);
    // Height gained has to match the slope: 1.5 m along x gives about 0.87 m of climb with tan 30
    // = 0.577.
    EXPECT_NEAR(up.y, up.x * std::tan(30 * Mathf::Deg2Rad), 0.05f);
    // Two of the 60 frames may be airborne. Walking down is the harder direction, since the ground
    // falls away and the character has to be brought back to it in each frame.
    EXPECT_GE(grounded, 58);
    grounded = 0;
    for (int i = 0; i < 60; ++i) {
        Frame(c, {-2, 0, 0});
        grounded += world.IsGrounded(c);
    }
    EXPECT_GE(grounded, 58);
    EXPECT_NEAR(world.Position(c).x, start.x, 0.2f);
}

TEST_F(CharacterTest, DoesNotWalkUpASlopeSteeperThanTheLimit) {
    AddFloor();
    // A 60-degree face rising towards +x from the floor at x = 2: a thin slab whose long side runs
    // along (cos 60, sin 60, 0).
    const float c60 = std::cos(60 * Mathf::Deg2Rad), s60 = std::sin(60 * Mathf::Deg2Rad);
    // The slab's centre is half its length, 5, up the slope and half its thickness, 0.05, behind
    // the face. Worked back from there, the lower edge of the upper face lies exactly at (2, 0),
    // level with the floor.
    world.CreateCollider(BoxDef({2 + 5 * c60 + 0.05f * s60, 5 * s60 - 0.05f * c60, 0}, {10, 0.1f, 10},
                                Quaternion::Euler(0, 0, 60)));
    ColliderId c = world.CreateCollider(CharacterDef({0, 0, 0}));
    Frames(c, {}, 5);
    Frames(c, {2, 0, 0}, 120);
    // Limits and not exact positions: the character may press against the foot of the slope, but
    // it must neither gain height on it nor get past x = 2.
    EXPECT_LT(world.Position(c).y, 0.35f);
    EXPECT_LT(world.Position(c).x, 2.0f);
}

struct StepCase {
    float height;
    bool climbs;
};

TEST_F(CharacterTest, ClimbsStepsUpToTheStepOffsetAndNoHigher) {
    // The default step offset is 0.3, so 0.25 and 0.35 lie close on either side of it, with 0.1
    // and 0.5 well clear.
    const StepCase cases[] = {{0.1f, true}, {0.25f, true}, {0.35f, false}, {0.5f, false}};
    for (const StepCase& s : cases) {
        SCOPED_TRACE(s.height);
        // A new world for each height, so no ledge from an earlier case stands in the way. The
        // fixture's frame helpers are not used with it, and the gravity is written out below.
        PhysicsWorld w;
        w.CreateCollider(BoxDef({0, -0.5f, 0}, {40, 1, 40}));
        w.CreateCollider(BoxDef({4, s.height / 2, 0}, {4, s.height, 10}));  // front face at x = 2
        ColliderId c = w.CreateCollider(CharacterDef({0, 0, 0}));
        float vy = 0;
        for (int i = 0; i < 120; ++i) {
            // On the ground a steady -1 keeps the character pressed to the floor so that it stays
            // grounded; in the air the speed builds up from its last value.
            vy = w.IsGrounded(c) ? -1.0f : vy - 9.81f * kDt;
            // Move takes a displacement, so the velocity is multiplied by the frame time.
            w.Move(c, Vector3{2, vy, 0} * kDt, kDt);
        }
        if (s.climbs) {
            // Well beyond the front face at x = 2, so it stands on top of the step and not merely
            // against it.
            EXPECT_GT(w.Position(c).x, 3.0f);
            EXPECT_NEAR(w.Position(c).y, s.height + kSkin, 0.01f);
            EXPECT_TRUE(w.IsGrounded(c));
        } else {
            // Stopped by the ledge: the round bottom meets its edge before the side meets its face.
            EXPECT_LT(w.Position(c).x, 2 - 0.5f + 0.05f);
            // The lower bound proves that it did reach the ledge; a character that never moved
            // would also pass the upper one.
            EXPECT_GT(w.Position(c).x, 1.4f);
            EXPECT_NEAR(w.Position(c).y, kSkin, 0.01f);
        }
    }
}

TEST_F(CharacterTest, StepOffsetIsSettable) {
    AddFloor();
    // A step of 0.5, which the previous test shows to be too high for the default offset.
    world.CreateCollider(BoxDef({4, 0.25f, 0}, {4, 0.5f, 10}));
    ColliderId c = world.CreateCollider(CharacterDef({0, 0, 0}));
    CharacterSettings s = world.GetCharacterSettings(c);
    EXPECT_FLOAT_EQ(s.stepOffset, 0.3f);
    EXPECT_FLOAT_EQ(s.slopeLimit, 45.0f);
    // The settings are a copy, so the change has no effect until it is written back.
    s.stepOffset = 0.6f;
    world.SetCharacterSettings(c, s);
    Frames(c, {2, 0, 0}, 120);
    EXPECT_GT(world.Position(c).x, 3.0f);
    EXPECT_NEAR(world.Position(c).y, 0.5f + kSkin, 0.01f);
}

TEST_F(CharacterTest, BumpsItsHeadOnACeiling) {
    AddFloor();
    world.CreateCollider(BoxDef({0, 3, 0}, {10, 1, 10}));  // underside at y = 2.5
    ColliderId c = world.CreateCollider(CharacterDef({0, 0, 0}));
    Frames(c, {}, 5);
    // A displacement of 1 m in a single call. The head starts near 2.04, so there is less than
    // half a metre of room below the ceiling.
    CollisionFlags flags = world.Move(c, {0, 1, 0}, kDt);
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Above));
    // Position is the foot of the capsule, so adding its height of 2 gives the top, which stops a
    // skin width below the underside.
    EXPECT_NEAR(world.Position(c).y + 2, 2.5f - kSkin, 0.005f);
}

TEST_F(CharacterTest, CallsTheHitCallbackOncePerTouchedCollider) {
    ColliderId floor = AddFloor();
    ColliderId wall = world.CreateCollider(BoxDef({3, 1, 0}, {1, 2, 10}));
    int tag = 0;
    ColliderDef def = CharacterDef({0, 0, 0});
    def.userData = &tag;
    ColliderId c = world.CreateCollider(def);
    std::vector<ControllerHit> hits;
    world.SetControllerHitCallback([&](const ControllerHit& h) { hits.push_back(h); });
    Frames(c, {}, 5);
    // Drops the floor hits recorded while settling, leaving those of the one Move below.
    hits.clear();
    // One call long enough to reach the wall and tilted slightly down, so that it touches wall and
    // floor together. The slide may meet either of them several times, yet two hits are expected.
    world.Move(c, {3, -0.05f, 0}, kDt);
    ASSERT_EQ(hits.size(), 2u);
    // The order of the two hits is left open, so each is found by its collider.
    const ControllerHit* wallHit = hits[0].collider == wall ? &hits[0] : &hits[1];
    const ControllerHit* floorHit = hits[0].collider == wall ? &hits[1] : &hits[0];
    EXPECT_EQ(wallHit->collider, wall);
    EXPECT_EQ(floorHit->collider, floor);
    EXPECT_EQ(wallHit->controller, c);
    EXPECT_EQ(wallHit->controllerUserData, &tag);
    // The normal points from the wall back towards the character, against the direction of the
    // move.
    EXPECT_NEAR(wallHit->normal.x, -1, 1e-3f);
    EXPECT_NEAR(wallHit->point.x, 2.5f, 1e-3f);
    EXPECT_NEAR(wallHit->moveDirection.x, 1, 1e-3f);
    EXPECT_NEAR(floorHit->normal.y, 1, 1e-3f);
    // The length asked for, about 3.0, and not the distance of roughly 1.96 that the wall allowed.
    EXPECT_NEAR(wallHit->moveLength, Vector3(3, -0.05f, 0).Magnitude(), 1e-4f);
}

TEST_F(CharacterTest, ReportsVelocityAndTheActualMove) {
    ColliderId c = world.CreateCollider(CharacterDef({0, 0, 0}));
    world.Move(c, {0.1f, 0, 0}, 0.1f);
    // 0.1 m in 0.1 s makes 1 m/s.
    EXPECT_NEAR(world.CharacterVelocity(c).x, 1, 1e-4f);
    EXPECT_NEAR(world.LastMoveDelta(c).x, 0.1f, 1e-5f);
    EXPECT_NEAR(world.Position(c).x, 0.1f, 1e-5f);
    world.Move(c, {0.1f, 0, 0});
    // Without a frame time no speed can be worked out, so the velocity is zero although the
    // character has been moved.
    EXPECT_EQ(world.CharacterVelocity(c), Vector3{});
    // This world has no floor.
    EXPECT_FALSE(world.IsGrounded(c));
}

TEST_F(CharacterTest, HeightRadiusAndCentreChangeAtRunTime) {
    AddFloor();
    ColliderId c = world.CreateCollider(CharacterDef({0, 0, 0}));
    Frames(c, {}, 5);
    // A ray at head height tells whether the capsule still reaches up to 1.8, first standing and
    // then crouched.
    EXPECT_TRUE(world.RayCast({0, 1.8f, -5}, {0, 0, 1}, 10));
    ColliderShape crouch = world.Shape(c);
    crouch.height = 1.0f;
    // Half the new height, which keeps the foot of the capsule at the character's position. With
    // the old centre the shorter capsule would hang in the air and drop.
    crouch.center = {0, 0.5f, 0};
    world.SetShape(c, crouch);
    EXPECT_FALSE(world.RayCast({0, 1.8f, -5}, {0, 0, 1}, 10));
    EXPECT_TRUE(world.RayCast({0, 0.8f, -5}, {0, 0, 1}, 10));
    Frames(c, {}, 5);
    EXPECT_TRUE(world.IsGrounded(c));
    EXPECT_NEAR(world.Position(c).y, kSkin, 0.005f);
    crouch.radius = 0.25f;
    world.SetShape(c, crouch);
    RaycastHit hit;
    ASSERT_TRUE(world.RayCast({-5, 0.5f, 0}, {1, 0, 0}, 10, hit));
    // The ray starts at x = -5 and meets the surface at -0.25; the former radius of 0.5 would give
    // 4.5.
    EXPECT_NEAR(hit.distance, 4.75f, 1e-4f);
}

TEST_F(CharacterTest, ADisabledCharacterDoesNotMove) {
    ColliderId c = world.CreateCollider(CharacterDef({0, 0, 0}));
    world.SetEnabled(c, false);
    EXPECT_EQ(world.Move(c, {1, 0, 0}, kDt), CollisionFlags::None);
    EXPECT_EQ(world.Position(c), Vector3{});
    world.SetEnabled(c, true);
    // The same call as before, now carried out in full since nothing is in the way. The refused
    // move has not been stored up, or x would be 2.
    world.Move(c, {1, 0, 0}, kDt);
    EXPECT_NEAR(world.Position(c).x, 1, 1e-5f);
}

TEST_F(CharacterTest, IgnoresTriggersDisabledCollidersAndLayersItDoesNotCollideWith) {
    AddFloor();
    ColliderDef trigger = BoxDef({3, 1, 0}, {1, 2, 10});
    trigger.isTrigger = true;
    world.CreateCollider(trigger);
    ColliderDef off = BoxDef({5, 1, 0}, {1, 2, 10});
    off.enabled = false;
    world.CreateCollider(off);
    ColliderDef ghost = BoxDef({7, 1, 0}, {1, 2, 10});
    ghost.layer = 3;
    world.CreateCollider(ghost);
    // Switches off the pair of layer 0 and the ghost's layer 3, so the ghost stays solid for other
    // layers.
    world.SetLayerCollision(0, 3, false);
    world.CreateCollider(BoxDef({9, 1, 0}, {1, 2, 10}));  // face at 8.5 stops it
    ColliderId c = world.CreateCollider(CharacterDef({0, 0, 0}));
    Frames(c, {}, 5);
    // 4 m/s for three seconds could cover 12 m, enough to reach the last wall with time to spare;
    // being held by any of the three boxes before it would leave x far short.
    Frames(c, {4, 0, 0}, 180);
    EXPECT_NEAR(world.Position(c).x, 8.5f - 0.5f - kSkin, 0.005f);
}

TEST_F(CharacterTest, IsPushedOutOfAColliderThatMovedIntoIt) {
    AddFloor();
    ColliderId c = world.CreateCollider(CharacterDef({0, 0, 0}));
    Frames(c, {}, 5);
    // Created on top of the settled character, which gives the same overlap as a collider that
    // moved into it.
    ColliderId box = world.CreateCollider(BoxDef({0.8f, 1, 0}, {1, 2, 2}));  // face at x = 0.3, 0.2 deep
    // The overlap is resolved during a Move, and this one asks for nothing along x, so any
    // sideways shift is the push itself.
    world.Move(c, {0, -0.01f, 0}, kDt);
    // The capsule's side has to be back at the face, 0.3 - 0.5 = -0.2. It may be pushed further,
    // for instance by the skin width, so this is an upper limit.
    EXPECT_LE(world.Position(c).x, 0.3f - 0.5f + 1e-3f);
    (void)box;
}

}  // namespace
}  // namespace Engine::PhysicsTest
