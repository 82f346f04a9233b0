#include <gtest/gtest.h>

#include <string>

#include "engine/Animation/AnimatorController.h"
#include "engine/Time/Time.h"
#include "tests/weapons/WeaponsTestSupport.h"

using namespace WeaponsTest;

namespace {

constexpr float Step = 0.01f;

// The shipped arms on a fine clock: each event's effect is looked for in every frame and its
// moment compared with the time the controller gives the event.
class ArmsEventTest : public RigFixture {
protected:
    ArmsEventTest() : RigFixture(Step) {}

    // The time of `method`'s event in `state` of the arms' base layer; -1 when it has none.
    float EventTime(const std::string& state, const std::string& method) const {
        const auto& controller = armsAnimator->Controller();
        if (!controller) return -1;
        int index = controller->FindState(0, state);
        if (index < 0) return -1;
        for (const auto& e : controller->Layers()[0].states[static_cast<size_t>(index)].events)
            if (e.method == method) return e.time;
        return -1;
    }
    // Seconds of game time, from now, until `condition` holds (checked after every frame).
    template <class F> double SecondsUntil(F condition, double maxSeconds = 3.0) {
        const double start = Engine::Time::TimeSinceStart();
        if (!engine.StepUntil(condition, maxSeconds)) return -1;
        return Engine::Time::TimeSinceStart() - start;
    }
    // Brings the arms to the drawn pose with the weapon showing.
    void Draw() {
        player->GrabWeapon();
        ASSERT_TRUE(engine.StepUntil([&] { return armsAnimator->IsInState(0, "Drawn"); }, 2.0));
        ASSERT_EQ(ShownWeapons(), "Knife");
    }
};

TEST_F(ArmsEventTest, TheDrawShowsTheWeaponAtItsEventTime) {
    const float at = EventTime("Draw", "ActivateObject");
    ASSERT_GE(at, 0) << "the draw calls ActivateObject";
    ASSERT_EQ(ShownWeapons(), "");

    player->GrabWeapon();
    const double shown = SecondsUntil([&] { return ShownWeapons() == "Knife"; });

    EXPECT_NEAR(shown, at, Step * 1.5);
}

TEST_F(ArmsEventTest, TheStrikeHoldsTheArmsAndClearsItsTriggerAtItsEnd) {
    Draw();
    const float hold = EventTime("Strike", "StartRotationCorrection");
    const float release = EventTime("Strike", "StopRotationCorrection");
    const float end = EventTime("Strike", "AITriggerFalse");
    ASSERT_GE(hold, 0);
    ASSERT_GE(release, hold);
    ASSERT_GE(end, hold);
    ASSERT_FALSE(arms->CorrectRotation);

    armsAnimator->SetBool("AITriggered", true);
    const double held = SecondsUntil([&] { return arms->CorrectRotation; });
    EXPECT_NEAR(held, hold + Step, Step * 1.5) << "the strike starts in the frame after the trigger is set";
    ASSERT_TRUE(armsAnimator->IsInState(0, "Strike"));
    const double cleared = SecondsUntil([&] { return !armsAnimator->GetBool("AITriggered"); });
    EXPECT_NEAR(held + cleared, end, Step * 1.5);
    EXPECT_FALSE(arms->CorrectRotation) << "released by " << release << " s, before the strike's end";
    engine.StepFrames(2);
    EXPECT_TRUE(armsAnimator->IsInState(0, "Drawn")) << "back to the drawn pose, ready for the next strike";
    EXPECT_EQ(ShownWeapons(), "Knife");
}

TEST_F(ArmsEventTest, TheHolsterHidesTheWeaponAtItsEventTime) {
    Draw();
    const float at = EventTime("Holster", "ActivateObject");
    ASSERT_GE(at, 0) << "the holster calls ActivateObject";

    player->DropWeapon();
    const double hidden = SecondsUntil([&] { return ShownWeapons().empty(); });

    EXPECT_NEAR(hidden, at, Step * 1.5);
}

TEST_F(ArmsEventTest, GrabbingAgainDuringTheHolsterDrawsAndShowsTheWeaponOnceMore) {
    Draw();
    player->DropWeapon();
    engine.StepFrames(5);
    ASSERT_TRUE(armsAnimator->IsInState(0, "Holster"));
    player->GrabWeapon();
    ASSERT_TRUE(engine.StepUntil([&] { return armsAnimator->IsInState(0, "Drawn"); }, 2.0));
    EXPECT_EQ(ShownWeapons(), "Knife");
}

}  // namespace
