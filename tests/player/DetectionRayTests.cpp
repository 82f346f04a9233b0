/*
 * Exercises the ray the controller casts ahead to find guards. A hit on a collider tagged "AI"
 * sets both the arms' AITriggered bool and AIDetected, and the latter stays set until a frame in
 * which the ray hits nothing. Tests place a guard, call StartCastingRay and step frames; EndStrike
 * clears only the animator's bool, so a second trigger can be told apart from the first one still
 * standing.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Animation/Animator.h"
#include "engine/Scene/GameObject.h"
#include "game/FirstPersonController.h"
#include "tests/player/PlayerTestSupport.h"

using namespace PlayerTest;
using Engine::GameObject;
using Engine::Vector3;

namespace {

constexpr int GuardLayer = 9;

class DetectionRayTest : public PlayerFixture {
protected:
    // Null until PlaceGuard runs; only tests that go through it may use this pointer.
    GameObject* guard = nullptr;

    void SetUp() override {
        PlayerFixture::SetUp();
        SpawnRig();
        Settle();
    }
    // A guard's solid body, tagged "AI", standing `distance` ahead of the rig.
    GameObject* PlaceGuard(float distance, int layer = GuardLayer) {
        guard = MakeBox("GuardBody", {0, StandingHeight, distance}, {0.6f, 1.8f, 0.6f}, "AI", layer);
        return guard;
    }
    bool Triggered() const { return player->ArmsAnimator->GetBool("AITriggered"); }
    // The strike's end clears the trigger (done by the arms' animation in the game).
    void EndStrike() { player->ArmsAnimator->SetBool("AITriggered", false); }
};

TEST_F(DetectionRayTest, AGuardInFrontTriggersTheStrikeOnceAndTheRayReArmsAfterAFrameWithoutAHit) {
    PlaceGuard(3);
    player->StartCastingRay();
    engine.StepFrames(1);
    EXPECT_TRUE(Triggered());
    EXPECT_TRUE(player->AIDetected);

    EndStrike();
    engine.StepFrames(10);
    EXPECT_FALSE(Triggered()) << "the same guard in view does not trigger again";
    EXPECT_TRUE(player->AIDetected);

    // Deactivating the guard clears the view without destroying it, so the same object can be
    // shown again for the re-arming check.
    guard->SetActive(false);  // one frame in which the ray hits nothing
    engine.StepFrames(1);
    EXPECT_FALSE(player->AIDetected);
    EXPECT_FALSE(Triggered());

    guard->SetActive(true);
    engine.StepFrames(1);
    EXPECT_TRUE(Triggered()) << "re-armed, the ray triggers again";
    EXPECT_TRUE(player->AIDetected);
}

TEST_F(DetectionRayTest, AHitOnAnythingButAGuardNeitherTriggersNorReArms) {
    PlaceGuard(3);
    player->StartCastingRay();
    engine.StepFrames(1);
    ASSERT_TRUE(player->AIDetected);
    EndStrike();

    // The crate stands at 1.5, between rig and guard at 3, so the ray keeps hitting something and
    // no miss occurs at the moment the view changes.
    GameObject* crate = MakeBox("Crate", {0, StandingHeight, 1.5f}, {1, 1, 0.2f});
    engine.StepFrames(5);
    EXPECT_TRUE(player->AIDetected) << "a crate in the way is a hit, so the ray stays spent";
    EXPECT_FALSE(Triggered());

    Engine::Destroy(crate);
    engine.StepFrames(5);
    EXPECT_FALSE(Triggered()) << "seeing the guard again without a miss in between does not re-trigger";
}

// One row per reason for the ray to stay silent; each differs from a triggering setup in a single
// respect, so a failing row points at its cause.
struct MissCase {
    const char* name;
    float distance;
    int guardLayer;
    int mask;
    bool casting;
    bool guardIsTrigger;
};

class DetectionRayMissTest : public DetectionRayTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(DetectionRayMissTest, TheRayDoesNotTrigger) {
    const MissCase& c = GetParam();
    GameObject* body = PlaceGuard(c.distance, c.guardLayer);
    if (c.guardIsTrigger) body->GetComponent<Engine::BoxCollider>()->SetIsTrigger(true);
    // The mask is set after the rig has spawned and before the first frame is stepped, so no cast
    // in this test uses the shipped value by mistake.
    player->m_Mask = c.mask;
    if (c.casting) player->StartCastingRay();
    engine.StepFrames(5);
    EXPECT_FALSE(Triggered());
    EXPECT_FALSE(player->AIDetected);
}

// The guard is 0.6 deep, so at 5.6 its near face is at 5.3, just past the shipped reach of 5. The
// mask ~(1 << 9) clears only bit 9 and leaves the other layers visible, whereas -1 keeps every
// layer.
INSTANTIATE_TEST_SUITE_P(
    Misses, DetectionRayMissTest,
    ::testing::Values(MissCase{"GuardBeyondTheRaycastDistance", 5.6f, GuardLayer, -1, true, false},
                      MissCase{"GuardOnALayerOutsideTheMask", 3, GuardLayer, ~(1 << GuardLayer), true, false},
                      MissCase{"RayNotBeingCast", 3, GuardLayer, -1, false, false},
                      MissCase{"TriggerVolumesTaggedAIAreIgnored", 3, GuardLayer, -1, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DetectionRayTest, TheRayFollowsTheRigsHeadingAsItTurnsTowardsTheGuard) {
    // The guard stands due east; the rig faces north and turns to it while engaged.
    GameObject* body = MakeBox("GuardBody", {3, StandingHeight, 0}, {0.6f, 1.8f, 0.6f}, "AI", GuardLayer);
    GameObject* eyes = MakeMarker("GuardEyes", {3, 1.7f, 0});
    // Parented to the body, the eyes keep their offset from it if the guard moves.
    eyes->GetTransform().SetParent(&body->GetTransform());
    player->RotateSpeed = 5.0f;
    player->AITarget = eyes;
    player->InTargetRange = true;
    player->StartCastingRay();
    engine.StepFrames(1);
    EXPECT_FALSE(Triggered());
    ASSERT_TRUE(engine.StepUntil([&] { return Triggered(); }, 3.0));
    // Seen from the origin, the near face lies at x = 2.7 and reaches 0.3 to either side, about
    // 6.3 degrees. The ray can therefore first touch it at a heading near 83.7, which is why the
    // bound is 80 and not 90.
    EXPECT_GT(Yaw(rig->GetTransform()), 80.0f);
}

}  // namespace
