// Trigger contacts: Enter and Exit once per pair, only with a character capsule or rigid body in
// the pair, and ended silently by disabling, destroying or re-layering.
#include <vector>

#include "tests/physics/PhysicsTestWorld.h"

namespace Engine::PhysicsTest {
namespace {

// Walks a character capsule through a trigger box, or changes one of the two while they overlap,
// and checks which contact events come out. Walk moves the character, steps the world and gathers
// that step's events, so a test can look at the whole history. Enter and Exit are expected when
// colliders really move in or out. Disabling, destroying or re-layering ends a contact with no
// Exit, and a pair that becomes possible again enters afresh on the next step.
class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        AddFloor();
        ColliderDef t = BoxDef({5, 1, 0}, {2, 2, 4});  // spans x 4..6
        t.isTrigger = true;
        t.userData = &triggerTag;
        trigger = world.CreateCollider(t);
        ColliderDef c = CharacterDef({0, 0, 0});
        c.userData = &characterTag;
        character = world.CreateCollider(c);
        // Lets the character settle on the floor before a test walks it. Events from these frames
        // are not gathered.
        Frames(character, {}, 5, true);
    }

    // Walks at 3 m/s for the given frames, stepping the world each frame, and collects its events.
    void Walk(Vector3 velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame(character, velocity, true);
            // Events() holds only what the latest step produced, so they are copied out after each
            // frame, before the next step replaces them.
            for (const ContactEvent& e : world.Events()) events.push_back(e);
        }
    }
    int Count(ContactEventKind kind) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const ContactEvent& e : events) n += e.kind == kind;
        return n;
    }

    int triggerTag = 0, characterTag = 0;
    ColliderId trigger, character;
    std::vector<ContactEvent> events;
};

TEST_F(TriggerTest, ACapsuleWalkingThroughEntersOnceAndExitsOnce) {
    // 60 frames at 3 m/s cover 3 m, so the capsule's front is at 3.5, short of the trigger at 4.
    // At x = 7.5 its back is at 7, past the far side at 6.
    Walk({3, 0, 0}, 60);  // to x = 3: not yet inside
    EXPECT_TRUE(events.empty());
    Walk({3, 0, 0}, 30);  // to x = 4.5: inside
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ContactEventKind::Enter);
    Walk({3, 0, 0}, 60);  // to x = 7.5: out the far side
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, ContactEventKind::Exit);
    Walk({3, 0, 0}, 30);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TriggerTest, EventsNameBothCollidersOfThePairAndTheirUserData) {
    Walk({3, 0, 0}, 150);
    ASSERT_EQ(events.size(), 2u);
    for (const ContactEvent& e : events) {
        // Which of the two comes first in a pair is not fixed, so the checks follow the order
        // found. The last check only asks that Enter and Exit use the same order.
        bool triggerFirst = e.colliderA == trigger;
        EXPECT_EQ(triggerFirst ? e.colliderB : e.colliderA, character);
        EXPECT_EQ(triggerFirst ? e.userDataA : e.userDataB, &triggerTag);
        EXPECT_EQ(triggerFirst ? e.userDataB : e.userDataA, &characterTag);
    }
    EXPECT_EQ(events[0].colliderA, events[1].colliderA);
}

TEST_F(TriggerTest, DisablingTheTriggerInsideEndsTheContactWithoutExit) {
    Walk({3, 0, 0}, 90);
    ASSERT_EQ(Count(ContactEventKind::Enter), 1);
    world.SetEnabled(trigger, false);
    Walk({}, 10);
    // Walks from x = 4.5 back to 0, leaving the trigger's space while it is disabled. No contact
    // is left to end, so no Exit may appear.
    Walk({-3, 0, 0}, 90);  // walks back out
    EXPECT_EQ(Count(ContactEventKind::Exit), 0);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TriggerTest, ReenablingInsideEntersAfresh) {
    Walk({3, 0, 0}, 90);
    world.SetEnabled(trigger, false);
    Walk({}, 5);
    world.SetEnabled(trigger, true);
    EXPECT_EQ(events.size(), 1u);  // nothing until the next step
    Walk({}, 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, ContactEventKind::Enter);
    Walk({}, 10);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TriggerTest, DisablingTheCapsuleInsideEndsTheContactWithoutExit) {
    Walk({3, 0, 0}, 90);
    world.SetEnabled(character, false);
    // Steps the world directly without moving the character, so the events are read from the world
    // and not from the gathered list.
    world.Step(kDt);
    EXPECT_TRUE(world.Events().empty());
    world.SetEnabled(character, true);
    world.Step(kDt);
    ASSERT_EQ(world.Events().size(), 1u);
    EXPECT_EQ(world.Events()[0].kind, ContactEventKind::Enter);
}

TEST_F(TriggerTest, DestroyingEitherColliderInsideEndsTheContactWithoutExit) {
    Walk({3, 0, 0}, 90);
    world.DestroyCollider(trigger);
    world.Step(kDt);
    EXPECT_TRUE(world.Events().empty());
    ColliderDef t = BoxDef({5, 1, 0}, {2, 2, 4});
    t.isTrigger = true;
    // The new trigger is created around a character that stands still. Overlap at the next step is
    // enough for Enter; no movement is needed.
    trigger = world.CreateCollider(t);
    world.Step(kDt);
    ASSERT_EQ(world.Events().size(), 1u);
    world.DestroyCollider(character);
    world.Step(kDt);
    EXPECT_TRUE(world.Events().empty());
}

TEST_F(TriggerTest, ALayerChangeThatEndsThePairingEndsTheContactWithoutExit) {
    // Forbids contacts between layers 0 and 7. Nothing changes until the trigger itself is moved
    // to layer 7 below.
    world.SetLayerCollision(0, 7, false);
    Walk({3, 0, 0}, 90);
    ASSERT_EQ(events.size(), 1u);
    world.SetLayer(trigger, 7);
    Walk({}, 3);
    EXPECT_EQ(events.size(), 1u);
    world.SetLayer(trigger, 0);
    Walk({}, 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, ContactEventKind::Enter);
    world.SetTrigger(trigger, false);  // two solids never pair
    Walk({}, 3);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TriggerTest, StaticCollidersInsideATriggerNeverPair) {
    // A solid collider with no body, fully inside the trigger. Neither side is a mover, so they
    // form no pair, and the character stays far off at x = 0.
    world.CreateCollider(SphereDef({5, 1, 0}, 0.5f));
    Walk({}, 5);
    EXPECT_TRUE(events.empty());
}

TEST_F(TriggerTest, ARigidBodyFallingIntoATriggerEntersAndATriggerBodyPairsWithATrigger) {
    ColliderId crate = world.CreateCollider(BoxDef({5, 4, 0}, {0.5f, 0.5f, 0.5f}));
    world.AddRigidBody(crate, {});
    // At z = 1.5 the probe is inside the trigger but clear of the falling crate, so the two never
    // touch each other.
    ColliderDef probe = SphereDef({5, 1, 1.5f}, 0.25f);
    probe.isTrigger = true;
    ColliderId ghost = world.CreateCollider(probe);
    world.AddRigidBody(ghost, {.isKinematic = true});
    // The crate's bottom starts at 3.75, and falling that far takes about 0.87 s, so one second is
    // enough to land.
    Walk({}, 60);
    int crateEnters = 0, ghostEnters = 0;
    for (const ContactEvent& e : events) {
        ASSERT_EQ(e.kind, ContactEventKind::Enter);
        ColliderId other = e.colliderA == trigger ? e.colliderB : e.colliderA;
        crateEnters += other == crate;
        ghostEnters += other == ghost;
    }
    EXPECT_EQ(crateEnters, 1);
    EXPECT_EQ(ghostEnters, 1);
    // The crate rests on the floor, inside the trigger.
    EXPECT_NEAR(world.Position(crate).y, 0.25f, 0.01f);
    world.RemoveRigidBody(ghost);  // now a static trigger in a static trigger: ends silently
    Walk({}, 3);
    // Still the two Enter events: removing the body ended the ghost's contact without an Exit.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TriggerTest, TwoMoversInOneTriggerPairEachOnce) {
    ColliderDef other = CharacterDef({5, 0, 1});
    ColliderId second = world.CreateCollider(other);
    Walk({}, 2);
    // The second capsule was created inside the trigger and has not been moved, yet it enters. The
    // first is still outside at x = 0.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].colliderA == second || events[0].colliderB == second);
    // Two solid capsules touching form no pair; a trigger capsule and a capsule do, once.
    world.SetPose(second, {0, 0.04f, 0.8f}, {});
    // The centres are now about 0.8 apart with radii of 0.5 each, so the capsules overlap. Making
    // one a trigger is what allows them to pair.
    world.SetTrigger(second, true);
    Walk({}, 2);
    // Counts only events that name both capsules, in either order, so events with the trigger box
    // do not matter here.
    int pairs = 0;
    for (const ContactEvent& e : events)
        pairs += (e.colliderA == second && e.colliderB == character) || (e.colliderA == character && e.colliderB == second);
    EXPECT_EQ(pairs, 1);
}

}  // namespace
}  // namespace Engine::PhysicsTest
