/*
 * Checks which weapon object the rig shows and how the grab flag, the character number and the
 * guard's engagement drive it. GrabWeapon and DropWeapon change an animator flag, and ActivateItem
 * then applies that flag together with ItemNumber to the weapon objects. Because of this split the
 * tests call ActivateItem themselves, in place of the draw animation, except where ResetPlayer or
 * enabling has to bring the objects up to date alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Animation/Animator.h"
#include "engine/Scene/GameObject.h"
#include "game/FirstPersonController.h"
#include "tests/player/PlayerTestSupport.h"

using namespace PlayerTest;
using Engine::GameObject;

namespace {

class WeaponTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SpawnRig();
        // Two frames replace the usual ten, as these tests look at weapon state and not at where
        // the rig stands.
        Settle(2);
    }
    bool Grabbed() const { return player->ArmsAnimator->GetBool("GrabItem"); }
    // The names of the weapon objects that are active, in HitObjects order.
    std::string Shown() const {
        // Two active weapons would read "Knife,Club", so comparing with a single name also proves
        // that the others are hidden. Empty slots are skipped.
        std::string names;
        for (auto& h : player->HitObjects)
            if (h && h->ActiveSelf()) names += (names.empty() ? "" : ",") + h->Name();
        return names;
    }
};

struct CharacterCase {
    int item;
    const char* weapon;
};

class CharacterWeaponTest : public WeaponTest, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(CharacterWeaponTest, OnlyTheChosenCharactersWeaponShowsAndOnlyWhileItIsGrabbed) {
    player->ItemNumber = GetParam().item;
    // Called before any grab, this must leave everything hidden although a valid item is chosen.
    player->ActivateItem();
    EXPECT_EQ(Shown(), "");

    player->GrabWeapon();
    EXPECT_TRUE(Grabbed());
    EXPECT_EQ(Shown(), "") << "grabbing alone does not show it; the draw animation calls ActivateItem";
    player->ActivateItem();
    EXPECT_EQ(Shown(), GetParam().weapon);

    player->DropWeapon();
    EXPECT_FALSE(Grabbed());
    // The drop clears the flag; this call is what carries it over to the objects.
    player->ActivateItem();
    EXPECT_EQ(Shown(), "");
}

INSTANTIATE_TEST_SUITE_P(Characters, CharacterWeaponTest,
                         ::testing::Values(CharacterCase{0, "Knife"}, CharacterCase{1, "Club"},
                                           CharacterCase{2, "Sword"}),
                         [](const auto& info) { return std::string(info.param.weapon); });

TEST_F(WeaponTest, ChangingCharacterHidesTheWeaponOfTheOneBefore) {
    player->GrabWeapon();
    player->ItemNumber = 0;
    player->ActivateItem();
    ASSERT_EQ(Shown(), "Knife");
    player->ItemNumber = 2;
    player->ActivateItem();
    EXPECT_EQ(Shown(), "Sword");
}

TEST_F(WeaponTest, AnItemNumberWithoutAWeaponShowsNothingAndIsLogged) {
    player->GrabWeapon();
    player->ItemNumber = 0;
    // The knife is shown first so that the empty result below proves the unknown number also hides
    // the previous weapon.
    player->ActivateItem();
    player->ItemNumber = 3;
    player->ActivateItem();
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(engine.LogContains("ItemNumber 3 has no weapon object"));
}

TEST_F(WeaponTest, ResetPlayerShowsTheWeaponByTheGrabStateAndLeavesTheGuardsRange) {
    player->InTargetRange = true;
    player->GrabWeapon();
    // ItemNumber is left as the rig has it, so the knife expected here is the weapon of item 0.
    player->ResetPlayer();
    EXPECT_EQ(Shown(), "Knife");
    EXPECT_FALSE(player->InTargetRange);
}

TEST_F(WeaponTest, TheCastingSwitchesSetAndClearTheRay) {
    player->StartCastingRay();
    EXPECT_TRUE(player->raycasting);
    player->StopCastingRay();
    EXPECT_FALSE(player->raycasting);
}

TEST_F(WeaponTest, EnablingForANewRunClearsAnEngagementTheLastRunEndedIn) {
    GameObject* eyes = MakeMarker("GuardEyes", {0, 1.7f, 4});
    player->RotateSpeed = 5.0f;
    player->AITarget = eyes;
    player->InTargetRange = true;
    player->GrabWeapon();
    player->StartCastingRay();
    // The weapon must be visible before the run ends, or the empty result at the end would prove
    // nothing.
    player->ActivateItem();
    ASSERT_EQ(Shown(), "Knife");

    player->SetEnabled(false);  // the run ends (a bust) and its level goes
    // The guard's marker is destroyed while the controller is disabled, so enabling has to cope
    // with a target that no longer exists.
    Engine::Destroy(eyes);
    player->SetEnabled(true);   // the next run starts

    EXPECT_FALSE(player->InTargetRange);
    EXPECT_FALSE(player->raycasting);
    EXPECT_FALSE(player->AITarget);
    EXPECT_FALSE(Grabbed());
    // The test makes no ActivateItem call after enabling, so enabling itself must hide the weapon.
    EXPECT_EQ(Shown(), "");
}

TEST_F(WeaponTest, HitSoundPlaysTheHitClipOnTheRigsAudioSource) {
    // Stops here if there is no clip, since its length is read further down.
    ASSERT_TRUE(player->m_HitSound);
    engine.StepSeconds(1.0);  // the landing at spawn has finished sounding
    ASSERT_FALSE(player->m_AudioSource->IsPlaying());
    player->HitSound();
    EXPECT_TRUE(player->m_AudioSource->IsPlaying());
    // The clip's own length plus a tenth of a second is enough for one playing; a looping sound
    // would still be heard.
    engine.StepSeconds(player->m_HitSound->Length() + 0.1);
    EXPECT_FALSE(player->m_AudioSource->IsPlaying()) << "played once";
}

TEST_F(WeaponTest, ThePublicOperationsCanBeCalledByName) {
    // The result is checked as well as the effect, so a name that reaches no method fails on this
    // line.
    EXPECT_TRUE(rig->SendMessage("GrabWeapon"));
    EXPECT_TRUE(Grabbed());
    EXPECT_TRUE(rig->SendMessage("StartCastingRay"));
    EXPECT_TRUE(player->raycasting);
    EXPECT_TRUE(rig->SendMessage("DropWeapon"));
    EXPECT_FALSE(Grabbed());
}

}  // namespace
