#include "tests/weapons/WeaponsTestSupport.h"

#include <vector>

#include "engine/Audio/AudioSource.h"
#include "engine/Content/Json.h"
#include "engine/Content/Template.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/Resources/Resources.h"

namespace WeaponsTest {

// Problems are reported as non-fatal failures, one for each parse error, because gtest's fatal
// macros need a function that returns void. The result can therefore be null.
std::shared_ptr<Engine::AnimatorController> ParseController(const std::string& json, const std::string& name) {
    std::vector<std::string> errors;
    auto controller = Engine::AnimatorController::Parse(Engine::Json::parse(json), name, errors);
    EXPECT_TRUE(controller) << name;
    for (const std::string& e : errors) ADD_FAILURE() << e;
    return controller;
}

std::shared_ptr<Engine::AnimatorController> GuardBoolsController() {
    return ParseController(R"({
        "parameters": [{"name": "Alert", "type": "bool"}, {"name": "Bust", "type": "bool"},
                       {"name": "Dead", "type": "bool"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle", "length": 1, "loop": true}]}]
    })",
                           "stand-in guard controller");
}

// The struct holds plain pointers, so a copy of it refers to the same objects.
StandInGuard StandInGuard::Create(Engine::Vector3 position) {
    StandInGuard g;
    g.root = Engine::GameObject::Create("Guard");
    g.root->GetTransform().SetPosition(position);
    g.animator = g.root->AddComponent<Engine::Animator>();
    g.animator->SetController(GuardBoolsController());
    g.root->AddComponent<Engine::AudioSource>();
    g.death = g.root->AddComponent<AIDeathHandle>();
    g.lookTarget = Engine::GameObject::Create("LookTarget");
    g.lookTarget->GetTransform().SetParent(&g.root->GetTransform(), false);
    // Set after parenting, so the 1.4 is measured from the guard's root.
    g.lookTarget->GetTransform().SetLocalPosition({0, 1.4f, 0});
    return g;
}

void RigFixture::SetUp() {
    Engine::Resources::SetRoot(HS_DEFAULT_RESOURCES_DIR);
    Engine::GameObject* floor = Engine::GameObject::Create("Floor");
    // A box one unit high centred at -0.5 has its top face at y = 0, the level from which
    // StandingHeight is measured.
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    auto* box = floor->AddComponent<Engine::BoxCollider>();
    box->size = {80, 1, 80};
    box->ApplyShape();

    auto rigTemplate = Engine::Resources::Load<Engine::Template>(RigPath);
    ASSERT_TRUE(rigTemplate) << RigPath;
    // The extra 0.01 starts the rig just clear of the floor.
    rig = Engine::Instantiate(*rigTemplate, {0, StandingHeight + 0.01f, 0}, Engine::Quaternion::Identity());
    ASSERT_NE(rig, nullptr);
    player = rig->GetComponent<FirstPersonController>();
    ASSERT_NE(player, nullptr);
    Engine::Transform* armsTransform = rig->GetTransform().Find("PlayerCamera/Arms");
    ASSERT_NE(armsTransform, nullptr) << "the arms sit at PlayerRig/PlayerCamera/Arms";
    arms = armsTransform->GetGameObject().GetComponent<ArmsHandle>();
    ASSERT_NE(arms, nullptr) << "the arms carry an ArmsHandle";
    armsAnimator = armsTransform->GetGameObject().GetComponent<Engine::Animator>();
    ASSERT_NE(armsAnimator, nullptr);
    // Lets first-frame work finish, such as the arms taking their animator, before a test body
    // runs.
    engine.StepFrames(2);
}

// Overwrites AITarget, so a test that wants another look target, or none, sets it after this call.
void RigFixture::Engage(const StandInGuard& guard) {
    player->RotateSpeed = 5.0f;
    player->AITarget = guard.lookTarget;
    player->InTargetRange = true;
    player->GrabWeapon();
    player->StartCastingRay();
}

std::string RigFixture::ShownWeapons() const {
    std::string names;
    // Empty slots and inactive weapons are skipped; with nothing shown the result is an empty
    // string.
    for (const auto& weapon : player->HitObjects)
        if (weapon && weapon->ActiveSelf()) names += (names.empty() ? "" : ",") + weapon->Name();
    return names;
}

}  // namespace WeaponsTest
