/*
 * Moves goals, blades and tunnels onto a resting player rig and checks what PlayerWinLoseHandle
 * makes of the contacts. Outcomes go to a recorder that stands in for the gameplay controller, as
 * "win" and "loss (blades)"; tunnels are judged by the rig's height and run speed. Props are built
 * out of reach and moved onto the rig, and physics steps have to run before the result is checked.
 * OneTimeCheck and TunnelCheck are the handle's two latches: true while it is ready for an outcome
 * or a tunnel, false once one has been taken.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Animation/Animator.h"
#include "engine/Animation/ParticleSystem.h"
#include "engine/PhysicsScene/CharacterController.h"
#include "engine/Resources/Resources.h"
#include "engine/Testing/TestEngine.h"
#include "game/FirstPersonController.h"
#include "game/PlayerWinLoseHandle.h"
#include "game/WinAnimationHandle.h"
#include "tests/levels/LevelTestSupport.h"

using Engine::GameObject;
using Engine::Vector3;
using LevelTest::Build;
using LevelTest::RecordingGameplay;
using LevelTest::StepPhysics;

namespace {

// Props wait here, out of the rig's reach, until a test moves them onto it.
const Vector3 Away{30, 0, 0};
const Vector3 OnRig{0, 0, 0};

// The fixture rig's authored values: odd on purpose, so a restore to anything else shows.
constexpr float RigHeight = 1.83f;
constexpr float RigSpeed = 3.7f;

struct PlayerWinLoseHandleTest : ::testing::Test {
    Engine::TestEngine engine;
    GameObject* rig = nullptr;
    PlayerWinLoseHandle* handle = nullptr;
    RecordingGameplay* gameplay = nullptr;

    void SetUp() override {
        Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR);
        // Installed before the rig is built, so that it is in place by the time the handle can
        // report anything.
        gameplay = &RecordingGameplay::Install();
        rig = Build("Templates/TestRig");
        ASSERT_NE(rig, nullptr);
        handle = rig->GetComponentInChildren<PlayerWinLoseHandle>();
        ASSERT_NE(handle, nullptr);
        StepPhysics(engine);
    }

    GameObject* Prop(const std::string& path) { return Build(path, Away); }
    static void MoveTo(GameObject* o, Vector3 p) { o->GetTransform().SetPosition(p); }
    float Height() const { return rig->GetComponent<Engine::CharacterController>()->height; }
    float Speed() const { return rig->GetComponent<FirstPersonController>()->m_RunSpeed; }
};

}  // namespace

TEST_F(PlayerWinLoseHandleTest, TouchingTheGoalPlaysItsWinEffectAndWinsTheRun) {
    GameObject* goal = Prop("Templates/TestGoal");
    auto* win = goal->GetComponent<WinAnimationHandle>();
    ASSERT_TRUE(win->WinObjectAnimator && win->WinParticels);
    // Off before the contact, so the check at the end shows that the touch switched it on.
    EXPECT_FALSE(win->WinObjectAnimator->Enabled());

    MoveTo(goal, OnRig);
    StepPhysics(engine);
    EXPECT_EQ(gameplay->calls, std::vector<std::string>{"win"});
    EXPECT_FALSE(handle->OneTimeCheck);
    EXPECT_TRUE(win->WinObjectAnimator->Enabled());
    EXPECT_TRUE(win->WinParticels->IsPlaying());
}

TEST_F(PlayerWinLoseHandleTest, TouchingBladesLosesTheRun) {
    MoveTo(Prop("Templates/TestBlades"), OnRig);
    StepPhysics(engine);
    EXPECT_EQ(gameplay->calls, std::vector<std::string>{"loss (blades)"});
    EXPECT_FALSE(handle->OneTimeCheck);
}

struct ContactCase {
    const char* name;
    std::vector<const char*> props;  // moved onto the rig together, in one physics step
    bool touchAgain;                 // then moved away and back
    friend void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }
};

class OneOutcomeTest : public PlayerWinLoseHandleTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(OneOutcomeTest, OnlyTheFirstGoalOrBladeContactOfARunCounts) {
    std::vector<GameObject*> props;
    // All props are built out of reach before the first one is moved, so that their contacts begin
    // in the same physics step.
    for (const char* path : GetParam().props) props.push_back(Prop(path));
    for (GameObject* p : props) MoveTo(p, OnRig);
    StepPhysics(engine);
    if (GetParam().touchAgain) {
        for (GameObject* p : props) MoveTo(p, Away);
        StepPhysics(engine);
        for (GameObject* p : props) MoveTo(p, OnRig);
        StepPhysics(engine);
    }
    // Wins and losses are added up because a goal and blades touched together may give either;
    // what matters is that there is one outcome.
    EXPECT_EQ(gameplay->Wins() + gameplay->Losses(), 1) << ::testing::PrintToString(gameplay->calls);
}

// The goal and blades pair appears in both orders, so the rule does not hang on which was built or
// moved first.
INSTANTIATE_TEST_SUITE_P(
    Contacts, OneOutcomeTest,
    ::testing::Values(ContactCase{"GoalTwiceInOneStep", {"Templates/TwoColliderGoal"}, false},
                      ContactCase{"GoalLeftAndTouchedAgain", {"Templates/TestGoal"}, true},
                      ContactCase{"GoalAndBladesInOneStep", {"Templates/TestGoal", "Templates/TestBlades"}, false},
                      ContactCase{"BladesAndGoalInOneStep", {"Templates/TestBlades", "Templates/TestGoal"}, false},
                      ContactCase{"BladesLeftAndTouchedAgain", {"Templates/TestBlades"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerWinLoseHandleTest, EnablingTheHandleAgainRearmsItForTheNextRun) {
    GameObject* blades = Prop("Templates/TestBlades");
    MoveTo(blades, OnRig);
    StepPhysics(engine);
    ASSERT_EQ(gameplay->Losses(), 1);

    // The blades are moved off before the handle is enabled again, or the next step could count
    // them as a second loss.
    MoveTo(blades, Away);
    handle->SetEnabled(false);
    handle->SetEnabled(true);
    EXPECT_TRUE(handle->OneTimeCheck);
    EXPECT_TRUE(handle->TunnelCheck);
    MoveTo(Prop("Templates/TestGoal"), OnRig);
    StepPhysics(engine);
    EXPECT_EQ(gameplay->calls, (std::vector<std::string>{"loss (blades)", "win"}));
}

TEST_F(PlayerWinLoseHandleTest, AGoalWithoutItsWinHandleStillWinsAndNamesTheFault) {
    MoveTo(Prop("Templates/BareGoal"), OnRig);
    StepPhysics(engine);
    EXPECT_EQ(gameplay->calls, std::vector<std::string>{"win"});
    EXPECT_TRUE(engine.LogContains("goal 'BareGoal' has no WinAnimationHandle"));
}

TEST_F(PlayerWinLoseHandleTest, InsideATunnelThePlayerIsLowAndSlowAndLeavingRestoresTheExactValues) {
    GameObject* tunnel = Prop("Templates/TestTunnel");
    MoveTo(tunnel, OnRig);
    StepPhysics(engine);
    EXPECT_FALSE(handle->TunnelCheck);
    EXPECT_EQ(Height(), PlayerWinLoseHandle::TunnelHeight);
    EXPECT_EQ(Speed(), PlayerWinLoseHandle::TunnelSpeed);
    // The constants are checked against plain numbers too, so a change to either constant fails
    // here.
    EXPECT_EQ(Height(), 1.5f);
    EXPECT_EQ(Speed(), 1.0f);
    EXPECT_EQ(handle->PlayerPrevHeight, RigHeight);
    EXPECT_EQ(handle->PlayerPrevSpeed, RigSpeed);

    MoveTo(tunnel, Away);
    StepPhysics(engine);
    EXPECT_TRUE(handle->TunnelCheck);
    // Compared exactly: the old values are to be put back as stored, not worked out again.
    EXPECT_EQ(Height(), RigHeight);
    EXPECT_EQ(Speed(), RigSpeed);
}

TEST_F(PlayerWinLoseHandleTest, ASecondTunnelChangesNothingAndLeavingEitherRestores) {
    GameObject* first = Prop("Templates/TestTunnel");
    GameObject* second = Prop("Templates/TestTunnel");
    MoveTo(first, OnRig);
    StepPhysics(engine);
    MoveTo(second, OnRig);
    StepPhysics(engine);
    EXPECT_EQ(handle->PlayerPrevHeight, RigHeight) << "the second entry does not remember the lowered values";
    EXPECT_EQ(handle->PlayerPrevSpeed, RigSpeed);

    MoveTo(second, Away);
    StepPhysics(engine);
    EXPECT_TRUE(handle->TunnelCheck);
    EXPECT_EQ(Height(), RigHeight);
    EXPECT_EQ(Speed(), RigSpeed);

    MoveTo(first, Away);
    StepPhysics(engine);
    EXPECT_EQ(Height(), RigHeight);
    EXPECT_EQ(Speed(), RigSpeed);
}

struct VanishCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*vanish)(GameObject& tunnel, PlayerWinLoseHandle& handle);
    friend void PrintTo(const VanishCase& c, std::ostream* os) { *os << c.name; }
};

class TunnelVanishTest : public PlayerWinLoseHandleTest, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(TunnelVanishTest, APlayerWhoseTunnelContactEndsWithoutAnExitStandsUpAgain) {
    GameObject* tunnel = Prop("Templates/TestTunnel");
    MoveTo(tunnel, OnRig);
    StepPhysics(engine);
    // Makes sure that the player was low to begin with; without it the checks below could pass
    // with the tunnel never entered.
    ASSERT_EQ(Height(), 1.5f);

    GetParam().vanish(*tunnel, *handle);
    StepPhysics(engine);
    EXPECT_TRUE(handle->TunnelCheck);
    EXPECT_EQ(Height(), RigHeight);
    EXPECT_EQ(Speed(), RigSpeed);
}

INSTANTIATE_TEST_SUITE_P(
    Vanish, TunnelVanishTest,
    ::testing::Values(VanishCase{"LevelDestroyed", [](GameObject& t, PlayerWinLoseHandle&) { Engine::Destroy(&t); }},
                      VanishCase{"TunnelDeactivated", [](GameObject& t, PlayerWinLoseHandle&) { t.SetActive(false); }},
                      VanishCase{"HandleDisabledAndEnabled",
                                 [](GameObject&, PlayerWinLoseHandle& h) {
                                     // The tunnel is not moved in this case, so the rig still
                                     // overlaps it when the handle comes back, and the player has
                                     // to be standing after the next step all the same.
                                     h.SetEnabled(false);
                                     h.SetEnabled(true);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });
