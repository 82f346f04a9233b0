/*
 * Runs small live scenes against the physics layer: trigger contacts, spatial queries and rigid
 * bodies. The fixture owns an engine with a 0.02 s step and a floor whose top lies at y = 0, so
 * heights in the tests can be read as heights above ground. Walker moves the capsule from
 * FixedUpdate, while TriggerLog sits on both gate and player, which lets a test compare what each
 * side of a contact was told.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PhysicsScene/CharacterController.h"
#include "engine/PhysicsScene/Physics.h"
#include "engine/PhysicsScene/Rigidbody.h"
#include "engine/Testing/TestEngine.h"

using namespace Engine;

namespace {
// Entries are appended in call order, so comparing the whole vector checks the number of events,
// their order and the partner's name at once.
struct TriggerLog : Component {
    std::vector<std::string> seen;
    void OnTriggerEnter(Collider& other) override { seen.push_back("enter " + other.GetGameObject().Name()); }
    void OnTriggerExit(Collider& other) override { seen.push_back("exit " + other.GetGameObject().Name()); }
};

struct Walker : Component {
    // Displacement per fixed step, not a velocity: 0.05 every 0.02 s gives 2.5 units per second.
    Vector3 step{0, -0.02f, 0.05f};  // a little gravity keeps it grounded
    CharacterController* cc = nullptr;
    void Start() override { cc = GetComponent<CharacterController>(); }
    void FixedUpdate() override { cc->Move(step); }
};

struct PhysicsSceneTest : ::testing::Test {
    TestEngine engine{0.02f};
    GameObject* floor = nullptr;
    void SetUp() override {
        floor = GameObject::Create("floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        // Centre at -0.5 and a height of 1 put the top face exactly at y = 0.
        floor->AddComponent<BoxCollider>()->size = {50, 1, 50};
        floor->GetComponent<BoxCollider>()->ApplyShape();
    }
    GameObject* MakeTrigger(Vector3 at) {
        GameObject* t = GameObject::Create("gate");
        t->GetTransform().SetPosition(at);
        auto* box = t->AddComponent<BoxCollider>();
        box->size = {2, 2, 1};
        box->SetIsTrigger(true);
        box->ApplyShape();
        t->AddComponent<TriggerLog>();
        return t;
    }
    GameObject* MakeWalker() {
        GameObject* p = GameObject::Create("player");
        p->GetTransform().SetPosition({0, 1.05f, -3});
        p->AddComponent<CharacterController>();
        p->AddComponent<TriggerLog>();
        p->AddComponent<Walker>();
        return p;
    }
};
}  // namespace

TEST_F(PhysicsSceneTest, ACapsuleWalkingThroughATriggerEntersAndExitsOnceAndBothObjectsHear) {
    GameObject* gate = MakeTrigger({0, 1, 0});
    GameObject* player = MakeWalker();
    engine.StepSeconds(2.4);  // 2.5 m/s for 2.4 s: from z=-3 to z=3, through the gate at 0
    auto& g = gate->GetComponent<TriggerLog>()->seen;
    auto& p = player->GetComponent<TriggerLog>()->seen;
    EXPECT_EQ(g, (std::vector<std::string>{"enter player", "exit player"}));
    EXPECT_EQ(p, (std::vector<std::string>{"enter gate", "exit gate"}));
    EXPECT_GT(player->GetTransform().Position().z, 2.5f);
    EXPECT_TRUE(player->GetComponent<CharacterController>()->IsGrounded());
}

// Switching the collider off inside the contact must drop it unannounced, and switching it on must
// report a fresh enter. That is why the log holds two enters with no exit between them.
TEST_F(PhysicsSceneTest, DisablingATriggerWhileInsideEndsTheContactWithoutAnExit) {
    GameObject* gate = MakeTrigger({0, 1, -3});
    GameObject* player = MakeWalker();
    // A zero step keeps the capsule inside the gate, so the collider's state is the only thing
    // that changes.
    player->GetComponent<Walker>()->step = {};
    engine.StepFrames(3);
    gate->GetComponent<BoxCollider>()->SetEnabled(false);
    engine.StepFrames(3);
    gate->GetComponent<BoxCollider>()->SetEnabled(true);
    engine.StepFrames(3);
    EXPECT_EQ(gate->GetComponent<TriggerLog>()->seen, (std::vector<std::string>{"enter player", "enter player"}));
    gate->SetActive(false);
    engine.StepFrames(3);
    EXPECT_EQ(player->GetComponent<TriggerLog>()->seen.size(), 2u) << "deactivation ends contacts silently too";
}

TEST_F(PhysicsSceneTest, QueriesSeeCollidersWhereTheirObjectsMovedAndReturnTheComponent) {
    GameObject* wall = GameObject::Create("wall");
    wall->GetTransform().SetPosition({0, 1, 5});
    wall->AddComponent<BoxCollider>();
    PhysicsHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "wall");
    // The wall keeps the default box size; its near face is half a unit before its centre, so 5
    // gives 4.5 and later 8 gives 7.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4);
    wall->GetTransform().SetPosition({0, 1, 8});
    // No frame is stepped between the move and the next ray, so the new position has to be handed
    // to the queries explicitly.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4);
    wall->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 20));
    Collider* found[4];
    // The sphere spans y from -0.7 to 0.3 and so cuts the floor's top; the count of 1 also shows
    // that nothing else is reported.
    EXPECT_EQ(Physics::OverlapSphere({0, -0.2f, 0}, 0.5f, found), 1);
    EXPECT_EQ(found[0]->GetGameObject().Name(), "floor");
}

TEST_F(PhysicsSceneTest, ARigidBodyCrateFallsRestsOnTheFloorAndIsPushedByAnImpulse) {
    GameObject* crate = GameObject::Create("crate");
    crate->GetTransform().SetPosition({0, 3, 0});
    crate->AddComponent<BoxCollider>();
    auto* body = crate->AddComponent<Rigidbody>();
    engine.StepSeconds(2);
    // At rest the crate's centre is half its height above the floor's top, hence 0.5.
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f);
    body->AddImpulse({2, 0, 0});
    engine.StepSeconds(1);
    EXPECT_GT(crate->GetTransform().Position().x, 0.3f);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f);
}
