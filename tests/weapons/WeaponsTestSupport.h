#pragma once
// Shared pieces of the weapon and blade tests: the shipped player rig standing on a floor, and a
// stand-in guard built in code with just what a strike reads (its death component, an animator
// with the guard's bools and a look target below it).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Animation/Animator.h"
#include "engine/Animation/AnimatorController.h"
#include "engine/Math/Math.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "game/AIDeathHandle.h"
#include "game/ArmsHandle.h"
#include "game/FirstPersonController.h"

namespace WeaponsTest {

// The shipped rig's resource path.
inline constexpr const char* RigPath = "Templates/Player/PlayerRig";
// Height of the rig's origin (the capsule's centre) above the floor it stands on.
inline constexpr float StandingHeight = 0.95f;

// A controller with the guard's bools "Alert", "Bust" and "Dead" and one idle state.
std::shared_ptr<Engine::AnimatorController> GuardBoolsController();
// A controller parsed from JSON text; fails the test when it does not parse.
std::shared_ptr<Engine::AnimatorController> ParseController(const std::string& json, const std::string& name);

// A guard as a strike sees it: a root with an animator (GuardBoolsController), an audio source
// and an AIDeathHandle, and a child "LookTarget" the player is aimed at.
struct StandInGuard {
    Engine::GameObject* root = nullptr;
    Engine::GameObject* lookTarget = nullptr;
    AIDeathHandle* death = nullptr;
    Engine::Animator* animator = nullptr;

    static StandInGuard Create(Engine::Vector3 position);
};

// A floor and the shipped rig standing on it at the origin, facing +z.
class RigFixture : public ::testing::Test {
protected:
    explicit RigFixture(float frameStep = 1.0f / 60.0f) : engine(frameStep) {}

    Engine::TestEngine engine;
    Engine::GameObject* rig = nullptr;
    FirstPersonController* player = nullptr;
    ArmsHandle* arms = nullptr;
    Engine::Animator* armsAnimator = nullptr;

    void SetUp() override;
    // The arms object of the rig (PlayerRig/PlayerCamera/Arms).
    Engine::GameObject& ArmsObject() const { return arms->GetGameObject(); }
    // The player engages `guard` as the guard's close range does: look target, range, weapon, ray.
    void Engage(const StandInGuard& guard);
    // Comma-separated names of the weapon objects that are active, in HitObjects order.
    std::string ShownWeapons() const;
};

}  // namespace WeaponsTest
