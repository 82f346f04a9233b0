#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/Audio/AudioSource.h"
#include "engine/Math/Math.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/Scene/GameObject.h"
#include "game/ArmsHandle.h"
#include "game/FirstPersonController.h"
#include "tests/weapons/WeaponsTestSupport.h"

using namespace WeaponsTest;
using Engine::GameObject;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

class ArmsHandleTest : public RigFixture {
protected:
    void SetUp() override {
        RigFixture::SetUp();
        // The landing at spawn sounds for a moment; the hit must be the only sound afterwards.
        engine.StepSeconds(1.0);
        ASSERT_FALSE(player->m_AudioSource->IsPlaying());
    }
    // The hit is heard through the player's audio source, not one on the arms or the guard, so the
    // silence checked in SetUp is what makes this a usable signal.
    bool HitSoundPlaying() const { return player->m_AudioSource->IsPlaying(); }
};

// Calm leaves both guard bools false, Alerted sets just Alert, and Busting sets Alert and Bust
// together, because the test derives Alert from any mood other than Calm.
enum class GuardMood { Calm, Alerted, Busting };

// One row per situation at the strike's end. guardDies drives three checks at once: the death
// flag, the Dead bool and, inverted, whether the player stays in range.
struct StrikeEndCase {
    const char* name;
    bool engaged;  // the player's AITarget is the guard's look target
    GuardMood mood;
    bool guardDies;
    friend void PrintTo(const StrikeEndCase& c, std::ostream* os) { *os << c.name; }
};

class StrikeEndTest : public ArmsHandleTest, public ::testing::WithParamInterface<StrikeEndCase> {};

TEST_P(StrikeEndTest, TheStrikesEndPlaysTheHitAndKillsTheEngagedGuardUnlessItIsBusting) {
    const StrikeEndCase& c = GetParam();
    StandInGuard guard = StandInGuard::Create({0, 0, 2});
    Engage(guard);
    // Cleared after Engage, so InTargetRange is still true here; the row shows that a strike
    // without a look target leaves the engagement as it was.
    if (!c.engaged) player->AITarget = nullptr;
    guard.animator->SetBool("Alert", c.mood != GuardMood::Calm);
    guard.animator->SetBool("Bust", c.mood == GuardMood::Busting);
    // Set by hand so that the later false reading proves a change and not just the bool's starting
    // value.
    armsAnimator->SetBool("AITriggered", true);

    arms->AITriggerFalse();

    EXPECT_FALSE(armsAnimator->GetBool("AITriggered"));
    EXPECT_TRUE(HitSoundPlaying()) << "every strike that ends on the rig sounds";
    EXPECT_EQ(guard.death->ISDead, c.guardDies);
    EXPECT_EQ(guard.animator->GetBool("Dead"), c.guardDies);
    EXPECT_EQ(player->InTargetRange, !c.guardDies) << "a kill ends the engagement, anything else keeps it";
    // The handle records which guard was found, not which one died: it is set for the busting
    // guard too, and is null when there was no look target.
    EXPECT_EQ(arms->AIDeathHandle.Get(), c.engaged ? guard.death : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Guards, StrikeEndTest,
    ::testing::Values(StrikeEndCase{"AlertedGuardDies", true, GuardMood::Alerted, true},
                      StrikeEndCase{"GuardThatNeverSawThePlayerDies", true, GuardMood::Calm, true},
                      StrikeEndCase{"BustingGuardOnlyHearsTheHit", true, GuardMood::Busting, false},
                      StrikeEndCase{"NoEngagedGuardNobodyDies", false, GuardMood::Alerted, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The look target sits two levels below the root that carries the AIDeathHandle, so a search that
// tried just the direct parent would come back empty.
TEST_F(ArmsHandleTest, TheGuardIsFoundUpwardsFromALookTargetDeepBelowItsRoot) {
    StandInGuard guard = StandInGuard::Create({0, 0, 2});
    GameObject* eyes = GameObject::Create("Eyes");
    eyes->GetTransform().SetParent(&guard.lookTarget->GetTransform(), false);
    Engage(guard);
    player->AITarget = eyes;

    arms->AITriggerFalse();

    EXPECT_EQ(arms->AIDeathHandle.Get(), guard.death);
    EXPECT_TRUE(guard.death->ISDead);
}

TEST_F(ArmsHandleTest, ASecondStrikeOnABustingGuardStillLeavesItAlive) {
    StandInGuard guard = StandInGuard::Create({0, 0, 2});
    Engage(guard);
    guard.animator->SetBool("Bust", true);
    arms->AITriggerFalse();
    // Half a second (30 frames of 1/60 s) passes between the strikes, so work the first one left
    // to later frames can run before the second.
    engine.StepFrames(30);
    arms->AITriggerFalse();
    EXPECT_FALSE(guard.death->ISDead);
    EXPECT_FALSE(guard.animator->GetBool("Dead"));
    EXPECT_TRUE(player->InTargetRange);
}

// Each row hangs a second pair of arms at a depth the rig's own arms do not have, where ending a
// strike must reach neither the player's sound nor the guard.
struct MisplacedArmsCase {
    const char* name;
    bool underRig;  // the arms hang directly below the rig (one level, not two)
    friend void PrintTo(const MisplacedArmsCase& c, std::ostream* os) { *os << c.name; }
};

class MisplacedArmsTest : public ArmsHandleTest, public ::testing::WithParamInterface<MisplacedArmsCase> {};

TEST_P(MisplacedArmsTest, ArmsNotTwoLevelsBelowThePlayerControllerOnlyClearTheStrike) {
    StandInGuard guard = StandInGuard::Create({0, 0, 2});
    Engage(guard);
    GameObject* holder = GameObject::Create("Holder");
    // Below the rig the arms are one level from the controller; below the bare holder there is no
    // controller above them at all. The rig's own arms sit two levels down, under PlayerCamera.
    if (GetParam().underRig) holder = rig;
    GameObject* loose = GameObject::Create("LooseArms");
    loose->GetTransform().SetParent(&holder->GetTransform(), false);
    auto* looseAnimator = loose->AddComponent<Engine::Animator>();
    // Sharing the rig's controller gives the loose animator the AITriggered parameter that the
    // test sets and reads.
    looseAnimator->SetController(armsAnimator->Controller());
    auto* looseArms = loose->AddComponent<ArmsHandle>();
    // Arms take their animator on their first frame, so one has to pass before the strike can be
    // cleared on it.
    engine.StepFrames(1);
    looseAnimator->SetBool("AITriggered", true);

    looseArms->AITriggerFalse();

    EXPECT_FALSE(looseAnimator->GetBool("AITriggered"));
    EXPECT_FALSE(HitSoundPlaying());
    EXPECT_FALSE(guard.death->ISDead);
    EXPECT_TRUE(player->InTargetRange);
}

INSTANTIATE_TEST_SUITE_P(Placements, MisplacedArmsTest,
                         ::testing::Values(MisplacedArmsCase{"OnAnObjectWithoutController", false},
                                           MisplacedArmsCase{"DirectlyBelowTheRig", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Visibility follows the grab state at the moment ActivateObject runs, which is why it is called
// again after DropWeapon. Item 1 is the Club; the next test leaves the number alone and gets the
// Knife.
TEST_F(ArmsHandleTest, ActivateObjectShowsTheChosenWeaponExactlyWhileItIsGrabbed) {
    player->ItemNumber = 1;
    player->GrabWeapon();
    arms->ActivateObject();
    EXPECT_EQ(ShownWeapons(), "Club");
    player->DropWeapon();
    arms->ActivateObject();
    EXPECT_EQ(ShownWeapons(), "");
}

// The names are passed as plain text, which the compiler cannot check against the methods, so a
// name that no longer resolves shows up here.
TEST_F(ArmsHandleTest, TheEventMethodsCanBeCalledByNameOnTheArmsObject) {
    player->GrabWeapon();
    EXPECT_TRUE(ArmsObject().SendMessage("ActivateObject"));
    EXPECT_EQ(ShownWeapons(), "Knife");
    EXPECT_TRUE(ArmsObject().SendMessage("StartRotationCorrection"));
    EXPECT_TRUE(arms->CorrectRotation);
    EXPECT_TRUE(ArmsObject().SendMessage("StopRotationCorrection"));
    EXPECT_FALSE(arms->CorrectRotation);
    armsAnimator->SetBool("AITriggered", true);
    EXPECT_TRUE(ArmsObject().SendMessage("AITriggerFalse"));
    EXPECT_FALSE(armsAnimator->GetBool("AITriggered"));
}

// RigFixture::SetUp has already stepped frames, so the first one is past when this body runs.
TEST_F(ArmsHandleTest, TheArmsTakeTheAnimatorOfTheirOwnObjectOnTheFirstFrame) {
    EXPECT_EQ(arms->ArmsAnimator.Get(), armsAnimator);
}

struct HoldCase {
    const char* name;
    float lerp;
    int frames;
    float maxDegreesOff;  // from ArmsRotation after `frames` frames
    friend void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }
};

class RotationHoldTest : public ArmsHandleTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(RotationHoldTest, WhileCorrectingTheArmsMoveToTheHeldLocalRotationWhereverTheRigFaces) {
    const HoldCase& c = GetParam();
    // The rig is turned so that a hold applied in world space would miss the expected local
    // rotation.
    rig->GetTransform().SetRotation(Quaternion::Euler(0, 120, 0));
    ArmsObject().GetTransform().SetLocalRotation(Quaternion::Euler(20, -30, 0));
    arms->ArmsRotation = {-8, 4, 0};
    arms->RotationLerpTime = c.lerp;
    const Quaternion held = Quaternion::Euler(arms->ArmsRotation);
    const float before = Quaternion::Angle(ArmsObject().GetTransform().LocalRotation(), held);

    arms->StartRotationCorrection();
    engine.StepFrames(1);
    const float afterOne = Quaternion::Angle(ArmsObject().GetTransform().LocalRotation(), held);
    // Rows with one frame step zero more here, so their limit is checked on the same pose as
    // afterOne.
    engine.StepFrames(c.frames - 1);

    EXPECT_LE(Quaternion::Angle(ArmsObject().GetTransform().LocalRotation(), held), c.maxDegreesOff);
    EXPECT_LT(afterOne, before);
    if (c.lerp >= 1) EXPECT_LT(afterOne, 0.05f) << "a factor of 1 or more snaps in one frame";
    else EXPECT_GT(afterOne, 1.0f) << "a smaller factor eases in";
}

// If each frame closes the given share of the remaining angle, a half leaves 0.5^30 of it, about
// 1e-9, and a tenth leaves 0.9^200, about 7e-10, both far inside 0.05 degrees. The factors 10 and
// 1 must arrive within one frame, which rules out scaling them by the frame time.
INSTANTIATE_TEST_SUITE_P(Factors, RotationHoldTest,
                         ::testing::Values(HoldCase{"DefaultSnaps", 10, 1, 0.05f},
                                           HoldCase{"ExactlyOneSnaps", 1, 1, 0.05f},
                                           HoldCase{"HalfEasesIn", 0.5f, 30, 0.05f},
                                           HoldCase{"TenthEasesIn", 0.1f, 200, 0.05f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArmsHandleTest, WithoutCorrectionTheArmsRotationIsLeftAlone) {
    arms->ArmsRotation = {-8, 4, 0};
    // Correction runs for a frame and is then stopped, so the test covers a hold that was released
    // and not one that never began.
    arms->StartRotationCorrection();
    engine.StepFrames(1);
    arms->StopRotationCorrection();
    const Quaternion turned = Quaternion::Euler(15, 10, 0);
    ArmsObject().GetTransform().SetLocalRotation(turned);
    engine.StepFrames(10);
    EXPECT_LT(Quaternion::Angle(ArmsObject().GetTransform().LocalRotation(), turned), 0.01f);
}

// The whole sequence as the game plays it: the guard's close range engages the player, the draw
// shows the weapon, the detection ray finds the guard's body and plays the strike, and the
// strike's end kills the guard; the rig then steers back to its path point.
TEST_F(ArmsHandleTest, AStrikeOnAnAlertedGuardKillsItAndTheRigSteersBackToThePathPoint) {
    GameObject* point = GameObject::Create("PathPoint");
    point->GetTransform().SetPosition({-10, StandingHeight, 0});
    player->PathPoint = point;
    StandInGuard guard = StandInGuard::Create({0, 0, 2.5f});
    guard.root->SetTag("AI");
    guard.root->SetLayer(9);
    auto* body = guard.root->AddComponent<Engine::BoxCollider>();
    body->center = {0, 0.9f, 0};
    body->size = {0.6f, 1.8f, 0.45f};
    body->ApplyShape();
    guard.animator->SetBool("Alert", true);
    Engage(guard);

    const bool died = engine.StepUntil([&] { return guard.death->ISDead; }, 3.0);

    ASSERT_TRUE(died) << "the strike ends and kills the guard";
    EXPECT_FALSE(player->InTargetRange);
    EXPECT_TRUE(player->ArmsAnimator->GetBool("GrabItem")) << "dropping the weapon is left to the guard's death handling";
    EXPECT_EQ(ShownWeapons(), "Knife");
    const Vector3 toPoint = (point->GetTransform().Position() - rig->GetTransform().Position()).Normalized();
    // The dot product of two unit vectors is the cosine of the angle between them. The point lies
    // to the rig's side at about its own height, so a rig facing the guard starts near 0, and 0.9
    // afterwards means within about 26 degrees. Taking the larger bound also demands that the rig
    // has turned closer than it was at the kill.
    const float facingBefore = Vector3::Dot(rig->GetTransform().Forward(), toPoint);
    engine.StepSeconds(2.0);
    EXPECT_GT(Vector3::Dot(rig->GetTransform().Forward(), toPoint), std::max(facingBefore, 0.9f));
}

}  // namespace
