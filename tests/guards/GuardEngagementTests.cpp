// The close range engages the player independently of sight; the strike's death call kills a
// guard that is not busting and lets the player go; the patrol pauses on the first sighting only.
#include <gtest/gtest.h>

#include "Portico/PTK_GamePlay.h"
#include "engine/Animation/Animator.h"
#include "engine/PhysicsScene/CharacterController.h"
#include "engine/PhysicsScene/Collider.h"
#include "tests/guards/GuardTestSupport.h"

using Engine::Vector3;

namespace GuardTest {
namespace {

// Counts the close-range entries its object receives from colliders tagged "Player".
class EntryCounter final : public Engine::Component {
public:
    int entries = 0;
    void OnTriggerEnter(Engine::Collider& other) override { entries += other.GetGameObject().CompareTag("Player"); }
};

bool Grabbed(FirstPersonController& player) { return player.ArmsAnimator && player.ArmsAnimator->GetBool("GrabItem"); }

// A guard at the origin facing +z and the shipped rig 10 m away; the rig's detection ray sees
// nothing, so no strike is started behind the test's back.
class GuardEngagementTest : public GuardFixture {
protected:
    AIHandle* guard = nullptr;
    FirstPersonController* player = nullptr;

    void SetUp() override {
        GuardFixture::SetUp();
        guard = SpawnGuard({0, 0, 0});
        ASSERT_NE(guard, nullptr);
        player = SpawnRig({0, 0, -10});
        ASSERT_NE(player, nullptr);
        player->m_Mask = 0;
        engine.StepFrames(5);
    }
    void PlaceRig(Vector3 feet) {
        player->GetTransform().SetPosition({feet.x, feet.y + RigHeight + 0.01f, feet.z});
        engine.StepFrames(2);
    }
    void ExpectEngaged() {
        EXPECT_TRUE(player->InTargetRange);
        EXPECT_EQ(player->AITarget.Get(), guard->PlayerLookTarget.Get());
        EXPECT_EQ(player->RotateSpeed, AIHandle::EngagedRotateSpeed);
        EXPECT_TRUE(Grabbed(*player));
        EXPECT_TRUE(player->raycasting);
        EXPECT_EQ(guard->PlayerRef.Get(), player);
    }
    void ExpectReleased() {
        EXPECT_FALSE(player->InTargetRange);
        EXPECT_FALSE(player->AITarget);
        EXPECT_EQ(player->RotateSpeed, AIHandle::ReleasedRotateSpeed);
        EXPECT_FALSE(Grabbed(*player));
        EXPECT_FALSE(player->raycasting);
    }
};

TEST_F(GuardEngagementTest, EnteringTheCloseRangeEngagesThePlayerAndLeavingReleasesIt) {
    EXPECT_FALSE(player->InTargetRange);
    PlaceRig({0, 0, -1.5f});  // behind the guard: engaged without being seen
    ExpectEngaged();
    EXPECT_FALSE(guard->TargetAcquired);
    PlaceRig({0, 0, -10});
    ExpectReleased();
    EXPECT_TRUE(guard->TriggerEnter);
    EXPECT_FALSE(guard->TriggerExit);
}

TEST_F(GuardEngagementTest, ASecondEntryWithoutAnExitIsIgnoredUntilThePlayerLeaves) {
    auto* counter = guard->GetGameObject().AddComponent<EntryCounter>();
    PlaceRig({0, 0, -1.5f});
    ExpectEngaged();
    // The strike's end drops the range flag; the capsule switched off and on enters again
    // without having left.
    player->InTargetRange = false;
    player->RotateSpeed = 2.0f;
    auto* capsule = player->GetGameObject().GetComponent<Engine::CharacterController>();
    capsule->SetEnabled(false);
    engine.StepFrames(2);
    capsule->SetEnabled(true);
    engine.StepFrames(2);
    ASSERT_EQ(counter->entries, 2) << "the physics reported a second entry";
    EXPECT_FALSE(player->InTargetRange);
    EXPECT_EQ(player->RotateSpeed, 2.0f);

    PlaceRig({0, 0, -10});
    ExpectReleased();
    PlaceRig({0, 0, -1.5f});
    ExpectEngaged();
}

TEST_F(GuardEngagementTest, KillingAnAlertedGuardHidesItsConeAndReleasesThePlayer) {
    PlaceRig({0, 0, 1.8f});  // in front: seen and engaged
    ASSERT_TRUE(engine.StepUntil([&] { return events.Count("alerted") > 0; }, 1.0));
    const double start = events.FirstTime("alerted");
    ExpectEngaged();
    StepUntilTime(start + 1.0);

    auto* death = guard->GetComponent<AIDeathHandle>();
    ASSERT_FALSE(AnimatorBool(*guard, "Bust"));
    death->AIDeathCall();
    engine.StepFrames(1);

    EXPECT_TRUE(guard->IsDead());
    EXPECT_FALSE(guard->Enabled());
    EXPECT_FALSE(death->ISDead) << "consumed by the guard";
    EXPECT_TRUE(AnimatorBool(*guard, "Dead"));
    EXPECT_TRUE(death->HitParticles->IsPlaying());
    EXPECT_FALSE(guard->FieldofView->ActiveSelf());
    for (const auto& gun : guard->Guns) EXPECT_FALSE(gun->ActiveSelf());
    EXPECT_FALSE(guard->GetComponent<Engine::BoxCollider>()->Enabled());
    EXPECT_FALSE(guard->GetComponent<Engine::SphereCollider>()->Enabled());
    EXPECT_TRUE(guard->AIPathRef->IsPaused());
    ExpectReleased();
    EXPECT_EQ(events.Count("dead"), 1);

    // The countdown of the sighting ends on a dead guard, and the mood refresh never brings an
    // icon back over the body.
    engine.StepSeconds(6);
    EXPECT_EQ(gc->Losses(), 0);
    EXPECT_EQ(events.Count("busting"), 0);
    for (const auto& icon : guard->MoodEmojies) EXPECT_FALSE(icon->ActiveInHierarchy());
}

TEST_F(GuardEngagementTest, ABustingGuardIsNotKilled) {
    PlaceRig({0, 0, 1.8f});
    ASSERT_TRUE(engine.StepUntil([&] { return gc->Losses() > 0; }, 3.0));
    auto* death = guard->GetComponent<AIDeathHandle>();
    death->AIDeathCall();  // the strike checks "Bust" first; the guard does too
    engine.StepFrames(2);
    EXPECT_FALSE(guard->IsDead());
    EXPECT_TRUE(guard->FieldofView->ActiveSelf());
    EXPECT_TRUE(guard->Guns[1]->ActiveSelf());
    EXPECT_EQ(events.Count("dead"), 0);
}

TEST_F(GuardEngagementTest, AGuardKilledWhileThePlayerIsEngagedElsewhereLeavesThatEngagement) {
    AIHandle* other = SpawnGuard({0, 0, -4}, 180);
    ASSERT_NE(other, nullptr);
    PlaceRig({0, 0, -2.0f});  // inside both close ranges; the later entry holds the player
    ASSERT_TRUE(player->InTargetRange);
    AIHandle* engagedWith = player->AITarget.Get() == guard->PlayerLookTarget.Get() ? guard : other;
    AIHandle* bystander = engagedWith == guard ? other : guard;
    bystander->GetComponent<AIDeathHandle>()->AIDeathCall();
    engine.StepFrames(1);
    EXPECT_TRUE(bystander->IsDead());
    EXPECT_TRUE(player->InTargetRange);
    EXPECT_EQ(player->AITarget.Get(), engagedWith->PlayerLookTarget.Get());
    EXPECT_TRUE(Grabbed(*player));
}

TEST_F(GuardEngagementTest, LeavingOneOfTwoOverlappingRangesKeepsTheEngagementOfTheOther) {
    AIHandle* other = SpawnGuard({0, 0, -4}, 180);
    ASSERT_NE(other, nullptr);
    PlaceRig({0, 0, -1.0f});  // behind both guards' backs: in this guard's range only
    ASSERT_EQ(player->AITarget.Get(), guard->PlayerLookTarget.Get());
    PlaceRig({0, 0, -2.0f});  // still in it, now in the other's too: the later entry holds the player
    ASSERT_EQ(player->AITarget.Get(), other->PlayerLookTarget.Get());
    PlaceRig({0, 0, -3.5f});  // out of this guard's range, deep in the other's
    EXPECT_TRUE(player->InTargetRange);
    EXPECT_EQ(player->AITarget.Get(), other->PlayerLookTarget.Get());
    EXPECT_TRUE(Grabbed(*player));
    EXPECT_TRUE(player->raycasting);
    EXPECT_TRUE(guard->TriggerEnter) << "this range is armed again";
    PlaceRig({0, 0, -10});
    ExpectReleased();
}

TEST_F(GuardEngagementTest, AfterTheRunHasEndedTheCloseRangeNoLongerReacts) {
    using HalvaneInteractive::Portico::GamePlay::PTK_GamePlay;
    Engine::GameObject* panel = Engine::GameObject::Create("EndedRun");
    panel->SetActive(false);  // a controller whose run is over; its own run start never happens
    auto* ended = panel->AddComponent<PTK_GamePlay>();
    ended->GameEnded = true;
    GameManager::Instance().GC = ended;
    engine.StepFrames(1);
    EXPECT_FALSE(guard->GetComponent<Engine::SphereCollider>()->Enabled());
    PlaceRig({0, 0, -1.5f});
    EXPECT_FALSE(player->InTargetRange);
}

// A guard walking +z along a two-point patrol, the target placed 3 m in front of it on demand.
class GuardPatrolTest : public GuardFixture {
protected:
    AIHandle* guard = nullptr;
    Engine::GameObject* target = nullptr;
    Waypoints::WaypointFollower* path = nullptr;

    void SetUp() override {
        GuardFixture::SetUp();
        guard = SpawnGuard({0, 0, 0}, 0, {{0, 0, 0}, {0, 0, 12}});
        ASSERT_NE(guard, nullptr);
        path = guard->GetComponent<Waypoints::WaypointFollower>();
        target = MakeTarget({30, RigHeight, 0});
        engine.StepFrames(5);
    }
    void ShowTarget() {
        Engine::Transform& t = guard->FieldofView->GetTransform();
        target->GetTransform().SetPosition(t.Position() + t.Forward() * 3.0f);
    }
    void HideTarget() { target->GetTransform().SetPosition({30, RigHeight, 0}); }
    float Z() const { return guard->GetTransform().Position().z; }
};

TEST_F(GuardPatrolTest, TheFirstSightingPausesThePatrolAndALaterOneDoesNot) {
    ASSERT_FALSE(path->IsPaused());
    const int pausesBefore = Waypoints::WaypointFollower::Calls().Count("Pause");
    ShowTarget();
    ASSERT_TRUE(engine.StepUntil([&] { return events.Count("alerted") == 1; }, 1.0));
    engine.StepFrames(1);
    EXPECT_TRUE(path->IsPaused());
    const float stoppedAt = Z();
    engine.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(Z(), stoppedAt);

    // Lost: the guard stays where it is until its look-around ends, then walks on, calm.
    HideTarget();
    const double lost = Now();
    ASSERT_TRUE(engine.StepUntil([&] { return !path->IsPaused(); }, 6.0));
    EXPECT_GE(Now() - lost, 2.5) << "the look-around takes its time";
    EXPECT_FLOAT_EQ(Z(), stoppedAt);
    EXPECT_EQ(guard->MoodIndex, AIHandle::CalmMood);
    engine.StepSeconds(0.5);
    EXPECT_GT(Z(), stoppedAt);

    // Seen again: alerted, but the patrol goes on.
    ShowTarget();
    ASSERT_TRUE(engine.StepUntil([&] { return events.Count("alerted") == 2; }, 1.0));
    const float seenAt = Z();
    engine.StepSeconds(0.3);
    EXPECT_FALSE(path->IsPaused());
    EXPECT_GT(Z(), seenAt);
    EXPECT_TRUE(AnimatorBool(*guard, "Alert"));
    EXPECT_EQ(Waypoints::WaypointFollower::Calls().Count("Pause") - pausesBefore, 1);
}

}  // namespace
}  // namespace GuardTest
