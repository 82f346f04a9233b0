// The store's items in a run: each has a HUD button while held, and an effect the player sees.
#include <gtest/gtest.h>

#include "Portico/PTK_Inventory.h"
#include "engine/UI/Button.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Text.h"
#include "game/ItemBelt.h"
#include "tests/gameplay/StealthRunSupport.h"

namespace StealthRun {
namespace {

using HalvaneInteractive::Portico::PTK_Inventory;

// Plays the items as a player would: a tap on a HUD button spends one, changes what the guards see
// and leaves an "item" event. The stock is added before the base SetUp builds the run, so the belt
// starts with two smoke bombs and one cloak. The tests then step the engine through the effect and
// compare guards, counts, buttons and events. The last test calls the belt directly, because there
// the refusal has to come from the belt and not from a hidden button.
class ItemBeltTest : public StealthRunTest {
public:
    ItemBelt* belt = nullptr;

    void SetUp() override {
        // Bought before the run, as in the store.
        PTK_Inventory::Add(ItemBelt::SmokeBomb, 2);
        PTK_Inventory::Add(ItemBelt::ShadowCloak, 1);
        StealthRunTest::SetUp();
        belt = run->GetGameObject().GetComponentInChildren<ItemBelt>();
        ASSERT_NE(belt, nullptr);
    }
    // Taps the HUD button as a player would; false when it is not there to tap.
    bool Tap(const Engine::Handle<Engine::GameObject>& button) {
        // A missing, hidden or unclickable button returns false before any frame is stepped, so a
        // failed tap does not move time on.
        auto* b = button ? button->GetComponent<Engine::UI::Button>() : nullptr;
        if (!b || !button->ActiveInHierarchy() || !Engine::UI::EventSystem::Click(*b)) return false;
        engine.StepFrames(2);  // pressed, then released
        return true;
    }
};

TEST_F(ItemBeltTest, ASmokeBombBlindsTheGuardsNearThePlayerForAFewSeconds) {
    AIHandle* near = GuardAt({0, 0, 5}, 180);
    AIHandle* far = GuardAt({0, 0, 20}, 180);
    ASSERT_TRUE(engine.StepUntil([&] { return near->SeesPlayer(); }, 1.0));
    // Another second of watching, so the zero fill after the tap comes from the smoke and not from
    // too short a look.
    engine.StepSeconds(1.0);
    EXPECT_EQ(belt->SmokeCount->GetText(), "x2");

    ASSERT_TRUE(Tap(belt->SmokeButton));
    EXPECT_FALSE(near->SeesPlayer()) << "the smoke breaks the sight at once";
    EXPECT_EQ(near->DetectionFill(), 0.0f);
    EXPECT_TRUE(Cone(*near)->IsBlind());
    EXPECT_EQ(Cone(*near)->viewMesh->VertexCount(), 0u) << "its cone is gone";
    EXPECT_FALSE(Cone(*far)->IsBlind()) << "out of the smoke's reach";
    EXPECT_EQ(PTK_Inventory::Count(ItemBelt::SmokeBomb), 1);
    EXPECT_EQ(belt->SmokeCount->GetText(), "x1");
    const auto used = Events("item");
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0]["item"], ItemBelt::SmokeBomb);
    EXPECT_EQ(used[0]["left"], 1);
    EXPECT_EQ(used[0]["guards"], 1);

    // Stops half a second short of the smoke's end; the one-second wait below then brackets the
    // moment it clears from both sides.
    engine.StepSeconds(belt->SmokeSeconds - 0.5);
    EXPECT_FALSE(near->SeesPlayer());
    EXPECT_FALSE(run->GameEnded) << "blinded for longer than the bust delay: no bust";
    ASSERT_TRUE(engine.StepUntil([&] { return near->SeesPlayer(); }, 1.0)) << "the smoke clears";
    EXPECT_GT(Cone(*near)->viewMesh->VertexCount(), 0u);
}

TEST_F(ItemBeltTest, TheCloakHalvesEveryGuardsSightUntilItWearsOff) {
    AIHandle* a = GuardAt({0, 0, 5}, 180);
    // Stands elsewhere and faces another way than the first guard, so the cloak is shown to shrink
    // the sight of a guard that is not watching the player.
    AIHandle* b = GuardAt({10, 0, 10}, 0);
    // Read before the tap, because the cloak changes viewRadius itself and the full value must
    // come back later.
    const float radius = Cone(*a)->viewRadius;
    ASSERT_TRUE(engine.StepUntil([&] { return a->SeesPlayer(); }, 1.0));

    ASSERT_TRUE(Tap(belt->CloakButton));
    EXPECT_FLOAT_EQ(Cone(*a)->viewRadius, radius * belt->CloakSightScale);
    EXPECT_FLOAT_EQ(Cone(*b)->viewRadius, radius * belt->CloakSightScale);
    engine.StepSeconds(0.3);
    EXPECT_FALSE(a->SeesPlayer()) << "5 m away is beyond half of the guard's sight";
    EXPECT_FALSE(belt->CloakButton->ActiveSelf()) << "the last cloak is worn";

    // With the 0.3 s already stepped, this runs past the cloak's full time.
    engine.StepSeconds(belt->CloakSeconds);
    EXPECT_FLOAT_EQ(Cone(*a)->viewRadius, radius);
    EXPECT_FLOAT_EQ(Cone(*b)->viewRadius, radius);
    bool wornOff = false;
    for (const auto& e : Events("item")) wornOff = wornOff || e["action"] == "worn_off";
    EXPECT_TRUE(wornOff);
}

TEST_F(ItemBeltTest, NoItemIsUsedOnceTheRunIsOverAndEmptyItemsHaveNoButton) {
    GameManager::Instance().GameLoose(HalvaneInteractive::Portico::LossCause::Blades);
    belt->UseSmokeBomb();
    EXPECT_EQ(PTK_Inventory::Count(ItemBelt::SmokeBomb), 2);
    EXPECT_TRUE(Events("item").empty());

    // The emptied inventory reaches the buttons through the reload; the belt found in SetUp is
    // still the one in use afterwards.
    PTK_Inventory::Clear();
    run->ReloadGame();
    ASSERT_TRUE(engine.StepUntil([&] { return run->IsActiveAndEnabled() && !run->GameEnded; }, 3.0));
    EXPECT_FALSE(belt->SmokeButton->ActiveSelf());
    EXPECT_FALSE(belt->CloakButton->ActiveSelf());
}

}  // namespace
}  // namespace StealthRun
