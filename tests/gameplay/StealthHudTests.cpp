// What the HUD shows of the guards who see the player: the marker with its detection meter over
// the guard or pinned to the screen edge, the turn of the view to the guard at a bust, and the
// loss dialog that says what ended the run.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Graphics/Screen.h"
#include "engine/Testing/AllocationCounter.h"
#include "engine/Time/Time.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "game/ThreatIndicator.h"
#include "tests/gameplay/StealthRunSupport.h"

namespace StealthRun {
namespace {

using Engine::Vector3;
using HalvaneInteractive::Portico::LossCause;

// Adds the threat HUD to a stealth run. The HUD is looked up below the run's own object after the
// base SetUp has built the run, and it must have at least one marker.
class StealthHudTest : public StealthRunTest {
protected:
    ThreatIndicator* hud = nullptr;

    void SetUp() override {
        StealthRunTest::SetUp();
        hud = run->GetGameObject().GetComponentInChildren<ThreatIndicator>();
        ASSERT_NE(hud, nullptr);
        ASSERT_FALSE(hud->Markers.empty());
    }
    Engine::GameObject& Marker(size_t i) const { return *hud->Markers[i].Get(); }
    // Finds a marker's child by name and gives nullptr if there is none.
    Engine::GameObject* Part(size_t i, const char* name) const {
        Engine::Transform* t = Marker(i).GetTransform().Find(name);
        return t ? &t->GetGameObject() : nullptr;
    }
    // Steps until the guard sees the player; false after a second.
    bool UntilSeen(AIHandle& guard) { return engine.StepUntil([&] { return guard.SeesPlayer(); }, 1.0); }
    // The angle between the rig's heading and the way to the guard, degrees.
    float HeadingOffGuard(const AIHandle& guard) const {
        // Height is removed from both vectors, so the angle is a pure turn. With the player at the
        // origin facing (6, 0, -6) and the guard at (0, 0, 5) it is 135 degrees.
        Vector3 d = guard.GetTransform().Position() - player->GetTransform().Position();
        d.y = 0;
        Vector3 f = player->GetTransform().Forward();
        f.y = 0;
        return Vector3::Angle(f, d);
    }
};

struct MarkerCase {
    const char* name;
    Vector3 facing;        // where the player looks, relative to the yard (the guard is at +z)
    bool onEdge;           // the marker is pinned to the screen edge
    const char* pointer;   // its pointer's text when on the edge
};

class StealthHudMarker : public StealthHudTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(StealthHudMarker, AGuardWhoSeesThePlayerGetsAMarkerWhoseMeterFillsOverTheBustDelay) {
    const MarkerCase& c = GetParam();
    PutPlayer({0, 0, 0}, c.facing);
    AIHandle* guard = GuardAt({0, 0, 5}, 180);
    ASSERT_NE(guard, nullptr);
    EXPECT_FALSE(Marker(0).ActiveSelf()) << "no marker before a guard sees the player";
    ASSERT_TRUE(UntilSeen(*guard));
    // The start of sight is noted at once, because the expected fill is the time since then
    // divided by the bust delay.
    const double seen = Engine::Time::TimeSinceStart();
    // The HUD needs a frame to react to what the guard now sees.
    engine.StepFrames(1);

    ASSERT_TRUE(Marker(0).ActiveSelf());
    EXPECT_FALSE(Marker(1).ActiveSelf()) << "one guard, one marker";
    auto* meter = Part(0, "Meter")->GetComponent<Engine::UI::Image>();
    engine.StepSeconds(1.0);
    // With a bust delay of 2 s, one second gives about 0.5, and the tolerance of 0.08 allows about
    // 0.16 s of slack.
    EXPECT_NEAR(meter->FillAmount(), (Engine::Time::TimeSinceStart() - seen) / guard->WaitBeforeBust, 0.08)
        << "halfway through the bust delay, the meter is half full";
    // Much tighter than the check before, since the meter should copy the guard's own value and
    // not keep time itself.
    EXPECT_NEAR(meter->FillAmount(), guard->DetectionFill(), 1e-4);

    Engine::GameObject* pointer = Part(0, "Pointer");
    // The pointer has text exactly when the marker is pinned to the edge; over the guard it is
    // empty.
    EXPECT_EQ(pointer->GetComponent<Engine::UI::Text>()->GetText().empty(), !c.onEdge);
    const Engine::Rect r = Marker(0).GetComponent<Engine::UI::RectTransform>()->GetWorldRect();
    const auto screen = Engine::Screen::Size();
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.XMax() <= screen.x && r.YMax() <= screen.y) << "the marker is on screen";
    if (c.onEdge) {
        EXPECT_EQ(pointer->GetComponent<Engine::UI::Text>()->GetText(), c.pointer);
        // Accepts the outer fifth on either side: on a screen 1000 wide, a left edge below 200 or
        // a right edge above 800. The pointer text checked before tells right from left.
        const bool nearSide = r.x < 0.2f * screen.x || r.XMax() > 0.8f * screen.x;
        EXPECT_TRUE(nearSide) << "pinned to the side the guard is on";
    } else {
        // The marker's centre may be off by a tenth of the width, so 400 to 600 on a screen 1000
        // wide.
        EXPECT_NEAR(r.x + r.width / 2, screen.x / 2, 0.1f * screen.x) << "over the guard straight ahead";
    }
    const auto detections = Events("detection");
    ASSERT_FALSE(detections.empty());
    EXPECT_EQ(detections[0]["state"], "seen");
    EXPECT_EQ(detections[0]["offscreen"], c.onEdge);
}

// The guard stands at +z, so both "away" cases look 135 degrees past it. Facing (-6, 0, -6) puts
// it on the right, facing (6, 0, -6) on the left. The names become part of the test names and so
// must be plain letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Facing, StealthHudMarker,
                         ::testing::Values(MarkerCase{"TowardsTheGuard", {0, 0, 10}, false, ""},
                                           MarkerCase{"AwayGuardOnTheRight", {-6, 0, -6}, true, "\u00bb"},
                                           MarkerCase{"AwayGuardOnTheLeft", {6, 0, -6}, true, "\u00ab"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StealthHudTest, TheMeterEmptiesWhenSightIsBrokenAndTheMarkerGoes) {
    AIHandle* guard = GuardAt({0, 0, 5}, 180);
    ASSERT_TRUE(UntilSeen(*guard));
    engine.StepSeconds(1.0);
    EXPECT_GT(guard->DetectionFill(), 0.4f);
    // The blindness outlasts the two frames stepped next, so the guard can't see the player again
    // before the checks.
    Cone(*guard)->BlindFor(0.6f);  // sight broken: nothing more is seen
    engine.StepFrames(2);
    // The meter drops to zero at once instead of draining, so a new sighting starts from the
    // beginning.
    EXPECT_EQ(guard->DetectionFill(), 0.0f);
    EXPECT_FALSE(Marker(0).ActiveSelf());
    const auto detections = Events("detection");
    ASSERT_GE(detections.size(), 2u);
    EXPECT_EQ(detections[1]["state"], "lost");
    EXPECT_EQ(run->GameEnded, false);
}

TEST_F(StealthHudTest, AtABustTheViewTurnsToTheGuardBeforeTheLossDialogThatSaysBusted) {
    PutPlayer({0, 0, 0}, {6, 0, -6});  // the guard is behind, to the left
    AIHandle* guard = GuardAt({0, 0, 5}, 180);
    ASSERT_TRUE(UntilSeen(*guard));
    // Makes sure the view really starts turned away; otherwise the small angle at the end would
    // prove nothing.
    ASSERT_GT(HeadingOffGuard(*guard), 90.0f);
    ASSERT_TRUE(engine.StepUntil([&] { return run->GameEnded; }, 3.0));
    EXPECT_TRUE(guard->IsBusting());
    // The run ends first and the dialog follows later; the view has to finish its turn in between.
    ASSERT_TRUE(engine.StepUntil([&] { return Shown(run->GameLooseDialogue); }, 3.0));
    EXPECT_LT(HeadingOffGuard(*guard), 10.0f) << "the player sees who busted them when the dialog opens";
    EXPECT_TRUE(Shown(run->GuardLossTitleObject));
    EXPECT_FALSE(Shown(run->BladesLossTitleObject));
    EXPECT_FALSE(Shown(run->BladesLossEffect));
    bool busted = false;
    // Searches all detection events, because the sighting is recorded before the bust.
    for (const auto& e : Events("detection")) busted = busted || e["state"] == "busted";
    EXPECT_TRUE(busted);
}

TEST_F(StealthHudTest, ABladeDeathSaysCutWithItsOwnMarkOnTheScreen) {
    const Vector3 heading = player->GetTransform().Forward();
    GameManager::Instance().GameLoose(LossCause::Blades);
    EXPECT_TRUE(Shown(run->BladesLossEffect)) << "the cut marks the screen at once";
    ASSERT_TRUE(engine.StepUntil([&] { return Shown(run->GameLooseDialogue); }, 3.0));
    EXPECT_TRUE(Shown(run->BladesLossTitleObject));
    EXPECT_FALSE(Shown(run->GuardLossTitleObject));
    EXPECT_LT(Vector3::Angle(heading, player->GetTransform().Forward()), 1.0f) << "no guard to turn to";
}

TEST_F(StealthHudTest, FollowingGuardsWhoSeeThePlayerAllocatesNothingOnceWarm) {
    // Two guards at once keep two markers busy, and both guards are turned to face the player at
    // the origin.
    PutPlayer({0, 0, 0}, {-6, 0, -6});
    AIHandle* ahead = GuardAt({0, 0, 5}, 180);
    AIHandle* beside = GuardAt({5, 0, 0}, -90);
    ASSERT_TRUE(UntilSeen(*ahead));
    ASSERT_TRUE(UntilSeen(*beside));
    // The first updates may still allocate, so they run before the counter is created.
    for (int i = 0; i < 3; ++i) hud->LateUpdate();
    Engine::AllocationCounter counter;
    for (int i = 0; i < 200; ++i) {
        // Steps of 3 degrees over 200 rounds make more than one full turn, so each guard passes
        // through the view and out of it, and both marker placements are covered. LateUpdate is
        // called directly, which keeps the engine's other work out of the count.
        player->GetTransform().SetRotation(Engine::Quaternion::Euler(0, 3.0f * static_cast<float>(i), 0));
        hud->LateUpdate();
    }
    EXPECT_EQ(counter.Count(), 0u);
    // Shows that the markers were in use during the loop, so the zero doesn't come from an idle
    // HUD.
    EXPECT_TRUE(Marker(0).ActiveSelf());
    EXPECT_TRUE(Marker(1).ActiveSelf());
}

}  // namespace
}  // namespace StealthRun
