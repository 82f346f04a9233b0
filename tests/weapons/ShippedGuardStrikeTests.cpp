// The strike against the shipped guard template, with its own behaviour: its close range engages
// the player, the draw and the detection ray play the strike, and the strike's end kills the
// guard unless the guard has already busted the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Portico/GameManager.h"
#include "engine/Content/Template.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "game/AIHandle.h"
#include "game/FirstPersonController.h"
#include "tests/support/OutcomeRecorder.h"
#include "tests/weapons/WeaponsTestSupport.h"

using namespace WeaponsTest;
using Engine::GameObject;

namespace {

using TestSupport::OutcomeRecorder;

class ShippedGuardStrikeTest : public RigFixture {
protected:
    OutcomeRecorder* outcome = nullptr;
    GameObject* guard = nullptr;
    AIHandle* ai = nullptr;

    void SetUp() override {
        RigFixture::SetUp();
        outcome = GameObject::Create("Gameplay")->AddComponent<OutcomeRecorder>();
        GameManager::Instance().InitializeGC();
    }
    // The shipped guard standing (no patrol) `distance` ahead of the rig, facing it.
    void PlaceGuard(float distance) {
        auto t = Engine::Resources::Load<Engine::Template>("Templates/Guard/Guard");
        ASSERT_TRUE(t);
        guard = Engine::Instantiate(*t, {0, 0, distance}, Engine::Quaternion::Euler(0, 180, 0));
        ASSERT_NE(guard, nullptr);
        ai = guard->GetComponent<AIHandle>();
        ASSERT_NE(ai, nullptr);
    }
    bool Busting() const { return ai->AIAnimator && ai->AIAnimator->GetBool(AIHandle::BustParameter); }
};

TEST_F(ShippedGuardStrikeTest, AStrikeOnAnAlertedGuardKillsItHidesItsConeAndReleasesThePlayer) {
    PlaceGuard(2.0f);
    ASSERT_TRUE(engine.StepUntil([&] { return ai->TargetAcquired; }, 1.0)) << "the guard sees the player";
    ASSERT_TRUE(player->InTargetRange) << "the player stands in the guard's close range";

    ASSERT_TRUE(engine.StepUntil([&] { return ai->IsDead(); }, 1.9)) << "the strike ends before the bust";

    EXPECT_FALSE(Busting());
    EXPECT_TRUE(outcome->calls.empty()) << "no bust";
    EXPECT_FALSE(ai->FieldofView->ActiveSelf());
    EXPECT_EQ(arms->AIDeathHandle.Get(), guard->GetComponent<AIDeathHandle>());
    EXPECT_FALSE(player->InTargetRange);
    EXPECT_FALSE(player->ArmsAnimator->GetBool("GrabItem"));
    engine.StepSeconds(1.0);
    EXPECT_EQ(ShownWeapons(), "") << "the holster puts the weapon away";
    EXPECT_TRUE(outcome->calls.empty()) << "a dead guard never busts";
}

TEST_F(ShippedGuardStrikeTest, AStrikeOnABustingGuardOnlyPlaysTheHit) {
    PlaceGuard(4.5f);  // sees the player from beyond its close range
    ASSERT_TRUE(engine.StepUntil([&] { return Busting(); }, 3.0));
    ASSERT_EQ(outcome->calls, std::vector<std::string>{"loss (guard)"});
    engine.StepSeconds(1.0);  // the landing and the bust have sounded out

    // The recorder does not end the run, so the player can still step into the busting guard's
    // range and strike.
    rig->GetTransform().SetPosition({0, StandingHeight, 3.0f});
    ASSERT_TRUE(engine.StepUntil([&] { return player->InTargetRange; }, 1.0));
    ASSERT_TRUE(engine.StepUntil([&] { return arms->AIDeathHandle.Get() != nullptr; }, 2.0)) << "the strike ends";

    EXPECT_TRUE(player->m_AudioSource->IsPlaying()) << "the hit sounds";
    engine.StepSeconds(1.0);
    EXPECT_FALSE(ai->IsDead());
    EXPECT_FALSE(guard->GetComponent<AIDeathHandle>()->ISDead);
    EXPECT_TRUE(ai->FieldofView->ActiveSelf());
    EXPECT_TRUE(player->InTargetRange) << "the player stays engaged";
    EXPECT_EQ(outcome->calls, std::vector<std::string>{"loss (guard)"});
}

}  // namespace
