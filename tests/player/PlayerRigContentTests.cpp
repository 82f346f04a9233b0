/*
 * Checks the shipped player rig as content: its hierarchy, tags, sizes, tuning values, sounds and
 * the references the controller relies on. A fresh rig is spawned for every test without settling,
 * so tests that need started components or ground contact step frames themselves. Most checks pin
 * arrangements other code depends on, such as the arms' depth in the hierarchy or the separate
 * body trigger, and the last test proves by walking that those arrangements work together.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Animation/Animator.h"
#include "engine/Graphics/Camera.h"
#include "engine/Graphics/MeshRenderer.h"
#include "engine/PhysicsScene/CharacterController.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/PhysicsScene/Rigidbody.h"
#include "engine/Scene/GameObject.h"
#include "game/FirstPersonController.h"
#include "game/PlayerWinLoseHandle.h"
#include "plugins/TouchInput/TouchControls.h"
#include "tests/player/PlayerTestSupport.h"

using namespace PlayerTest;
using Engine::GameObject;
using Engine::Vector3;

namespace {

class PlayerRigContentTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SpawnRig();
    }
};

TEST_F(PlayerRigContentTest, TheRigLoadsAndStartsWithoutAWarning) {
    ASSERT_NE(player, nullptr);
    engine.StepFrames(30);
    // Anything above Info fails the test and prints its text, so the offending message is visible
    // in the result.
    for (const Engine::LogLine& line : engine.Logs())
        EXPECT_EQ(line.level, Engine::LogLevel::Info) << line.text;
}

TEST_F(PlayerRigContentTest, TheRigIsAPlayerTaggedCapsuleOfHumanSizeThatRuns) {
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(rig->Tag(), "Player");
    auto* capsule = rig->GetComponent<Engine::CharacterController>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FALSE(capsule->isTrigger);
    // Sizes are checked as ranges, so the capsule can be tuned within human proportions without
    // touching the test.
    EXPECT_GE(capsule->height, 1.6f);
    EXPECT_LE(capsule->height, 2.0f);
    EXPECT_GE(capsule->radius, 0.25f);
    EXPECT_LE(capsule->radius, 0.5f);
    EXPECT_GT(capsule->height, 1.5f) << "a tunnel's 1.5 must crouch the rig";
    // The tunnel slows the rig by its run speed, so the shipped rig must be running.
    EXPECT_FALSE(player->m_IsWalking);
    EXPECT_GT(player->m_RunSpeed, 1.0f);
    EXPECT_GT(player->m_WalkSpeed, 0.0f);
    EXPECT_GT(player->m_JumpSpeed, 0.0f);
    EXPECT_GT(player->m_GravityMultiplier, 0.0f);
    EXPECT_GT(player->m_StepInterval, 0.0f);
    EXPECT_EQ(player->RotateSpeed, 2.0f);
    EXPECT_EQ(player->RaycastDistance, 5.0f);
    // All bits set, so the detection ray considers every layer unless something narrows the mask.
    EXPECT_EQ(player->m_Mask, -1);
    EXPECT_EQ(player->axesInputType, FirstPersonController::AxesInputType::GetAxis);
    EXPECT_NE(rig->GetComponent<Engine::AudioSource>(), nullptr);
}

TEST_F(PlayerRigContentTest, TheCameraIsTheMainCameraAtEyeHeightAndTheControllerTakesIt) {
    // One frame lets the components start, after which the controller must hold the camera.
    engine.StepFrames(1);
    Engine::Camera* camera = Engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetGameObject().Tag(), "MainCamera");
    EXPECT_EQ(camera->GetTransform().Parent(), &rig->GetTransform());
    EXPECT_EQ(player->m_Camera.Get(), camera);
    auto* capsule = rig->GetComponent<Engine::CharacterController>();
    // The capsule's lowest point is its centre less half its height. With the rig at 0.9, a centre
    // offset of 0 and a height of 1.8, for example, the feet are at 0 and the eye must lie between
    // 1.44 and 1.8.
    const float feet = rig->GetTransform().Position().y + capsule->center.y - capsule->height / 2;
    const float eye = camera->GetTransform().Position().y - feet;
    EXPECT_GT(eye, 0.8f * capsule->height);
    EXPECT_LT(eye, capsule->height);
}

TEST_F(PlayerRigContentTest, TheArmsSitBelowTheCameraWithAnAnimatorThatHasTheGrabAndStrikeBools) {
    Engine::Animator* arms = player->ArmsAnimator.Get();
    ASSERT_NE(arms, nullptr);
    // The arms' strike end looks for the controller two levels up.
    Engine::Transform* parent = arms->GetTransform().Parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_NE(parent->GetGameObject().GetComponent<Engine::Camera>(), nullptr);
    EXPECT_EQ(parent->Parent(), &rig->GetTransform());
    EXPECT_TRUE(arms->HasParameter("GrabItem"));
    EXPECT_TRUE(arms->HasParameter("AITriggered"));
    EXPECT_FALSE(arms->GetBool("GrabItem"));
    EXPECT_FALSE(arms->GetBool("AITriggered"));
}

// Weapons are picked by character index, so the order of names matters as much as their presence.
TEST_F(PlayerRigContentTest, EveryCharacterHasItsOwnVisibleWeaponInTheArmsHiddenAtStart) {
    ASSERT_EQ(player->HitObjects.size(), 3u);
    std::set<GameObject*> distinct;
    const std::vector<std::string> names{"Knife", "Club", "Sword"};
    for (size_t i = 0; i < player->HitObjects.size(); ++i) {
        GameObject* weapon = player->HitObjects[i].Get();
        ASSERT_NE(weapon, nullptr) << "character " << i;
        EXPECT_EQ(weapon->Name(), names[i]);
        // Tests the weapon's own flag, so a hidden parent cannot make it pass.
        EXPECT_FALSE(weapon->ActiveSelf());
        EXPECT_TRUE(weapon->GetTransform().IsChildOf(player->ArmsAnimator->GetTransform()));
        std::vector<Engine::MeshRenderer*> parts;
        // The flag includes inactive objects; without it the hidden weapons would report no parts.
        weapon->GetComponentsInChildren(parts, true);
        EXPECT_GE(parts.size(), 2u) << weapon->Name() << " is made of coloured parts";
        distinct.insert(weapon);
    }
    // A set drops repeats, so a weapon assigned to two characters would leave fewer than three
    // entries.
    EXPECT_EQ(distinct.size(), 3u);
}

TEST_F(PlayerRigContentTest, TheRigCarriesItsSounds) {
    EXPECT_GE(player->m_FootstepSounds.size(), 2u);
    for (auto& clip : player->m_FootstepSounds) {
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->Length(), 0.0f);
    }
    EXPECT_TRUE(player->m_JumpSound);
    EXPECT_TRUE(player->m_LandSound);
    EXPECT_TRUE(player->m_HitSound);
}

TEST_F(PlayerRigContentTest, TheBodyTriggerIsAKinematicTriggerBelowTheRigWithTheWinLoseHandle) {
    std::vector<Engine::Collider*> colliders;
    // Inactive children are searched too, and the rig's own capsule is in the list but is passed
    // over because it is not a trigger.
    rig->GetComponentsInChildren(colliders, true);
    Engine::Collider* trigger = nullptr;
    for (Engine::Collider* c : colliders)
        if (c->isTrigger) trigger = c;
    ASSERT_NE(trigger, nullptr);
    GameObject& body = trigger->GetGameObject();
    EXPECT_NE(&body, rig) << "kept off the capsule's object so path gates count the rig once";
    // Without the Player tag, code that filters by tag sees the capsule alone.
    EXPECT_NE(body.Tag(), "Player");
    auto* rb = body.GetComponent<Engine::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->isKinematic);
    // The trigger must belong to the body on its own object, not to one found elsewhere in the
    // hierarchy.
    EXPECT_EQ(trigger->AttachedRigidbody(), rb);
    EXPECT_NE(body.GetComponent<PlayerWinLoseHandle>(), nullptr);
}

TEST_F(PlayerRigContentTest, SolidLevelCollidersReachTheBodyTriggerAndGatesHearTheRigOnce) {
    engine.StepFrames(10);
    // A gate's trigger volume (left untagged here, so the rig does not steer to it).
    GameObject* gate = MakeBox("Gate", {0, StandingHeight, 3}, {3, 3, 0.5f}, "Untagged", 0, true);
    auto* gateLog = gate->AddComponent<ContactRecorder>();
    // A solid box, unlike the gate: the capsule can only bump into it, so an enter event here must
    // come from the body trigger. Its top at 0.6 also requires that trigger to reach down low.
    GameObject* blade = MakeBox("Blade", {0, 0.3f, 8}, {3, 0.6f, 0.05f});
    auto* bladeLog = blade->AddComponent<ContactRecorder>();
    TouchInput::TouchControls::HoldAxes("Joystick", 0, 1);
    // Long enough to leave the gate, which ends at z = 3.25, and to arrive at the blade's near
    // face just short of 8.
    engine.StepSeconds(2.8);

    EXPECT_EQ(gateLog->Count("enter", "Player"), 1);
    EXPECT_EQ(gateLog->Count("exit", "Player"), 1);
    // At least one and not exactly one, since the body trigger may touch the blade again while the
    // rig presses on.
    EXPECT_GE(bladeLog->Count("enter", "Untagged"), 1) << "the body trigger touched the solid blade";
    EXPECT_EQ(bladeLog->Count("enter", "Player"), 0) << "the capsule itself collides, it does not trigger";
}

}  // namespace
