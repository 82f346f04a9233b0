#pragma once
// A level run of the shipped play scene with a test yard of its own: a floor far from the level,
// where the player rig is put and shipped guards are placed around it (under the run's level
// spawner, where the HUD finds the level's guards). The level's own guards are far away, so
// only the yard's guards see the player. 0.02 s virtual frames; the trace records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Portico/GameManager.h"
#include "Portico/PTK_GamePlay.h"
#include "Portico/PTK_InterfaceController.h"
#include "engine/Content/Template.h"
#include "engine/Math/Math.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/PhysicsScene/Physics.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Testing/TestEngine.h"
#include "game/AIHandle.h"
#include "game/FieldOfView.h"
#include "game/FirstPersonController.h"
#include "plugins/AdNetwork/AdNetwork.h"
#include "plugins/Waypoints/WaypointFollower.h"
#include "tests/support/TraceFile.h"

namespace StealthRun {

using HalvaneInteractive::Portico::GamePlay::PTK_GamePlay;

class StealthRunTest : public ::testing::Test {
public:
    static constexpr float Step = 0.02f;
    // Where the yard is: well clear of every level's rooms.
    static constexpr Engine::Vector3 Yard{400, 0, 400};

    Engine::TestEngine engine{Step};
    TestSupport::TraceFile trace{engine};
    PTK_GamePlay* run = nullptr;
    FirstPersonController* player = nullptr;
    Engine::GameObject* look = nullptr;

    void SetUp() override {
        AdNetworkSDK::AdNetwork::Settings().FillRate = 0;
        GameManager::Instance();
        Engine::SceneManager::LoadScene("GamePlay");
        ASSERT_TRUE(engine.StepUntil([] { return PTK_InterfaceController::Instance() != nullptr; }, 2.0));
        engine.StepFrames(2);
        PTK_InterfaceController::Instance()->StartGamePlay();
        ASSERT_TRUE(engine.StepUntil(
            [&] {
                run = PTK_GamePlay::Registered();
                return run && run->SpawnerInst && run->SpawnerInst->GetTransform().ChildCount() > 0;
            },
            5.0));
        engine.StepSeconds(1.5);  // the fade-in
        player = run->PlayerRef->GetComponent<FirstPersonController>();
        ASSERT_NE(player, nullptr);
        Engine::GameObject* floor = Engine::GameObject::Create("YardFloor");
        floor->GetTransform().SetPosition(Yard + Engine::Vector3{0, -0.5f, 0});
        auto* box = floor->AddComponent<Engine::BoxCollider>();
        box->size = {60, 1, 60};
        box->ApplyShape();
        look = Engine::GameObject::Create("LookHere");
        PutPlayer({0, 0, 0}, {0, 0, 10});
    }

    // The rig stands at `at` in the yard and keeps facing `facing` (both relative to the yard).
    void PutPlayer(Engine::Vector3 at, Engine::Vector3 facing) {
        Engine::Transform& rig = player->GetTransform();
        rig.SetPosition(Yard + at + Engine::Vector3{0, 1, 0});
        look->GetTransform().SetPosition(Yard + facing + Engine::Vector3{0, 1, 0});
        Engine::Vector3 d = facing - at;
        d.y = 0;
        rig.SetRotation(Engine::Quaternion::LookRotation(d));
        player->PathPoint = look;
        Engine::Physics::SyncTransforms();
    }

    // A shipped guard standing still at `at` (relative to the yard), facing `yaw`.
    AIHandle* GuardAt(Engine::Vector3 at, float yaw) {
        auto guardTemplate = Engine::Resources::Load<Engine::Template>("Templates/Guard/Guard");
        EXPECT_TRUE(guardTemplate);
        if (!guardTemplate) return nullptr;
        Engine::GameObject* guard = Engine::Instantiate(*guardTemplate, Yard + at, Engine::Quaternion::Euler(0, yaw, 0),
                                                        &run->SpawnerInst->GetTransform());
        if (auto* path = guard->GetComponent<Waypoints::WaypointFollower>()) path->waypoints = {Yard + at};
        Engine::Physics::SyncTransforms();
        return guard->GetComponent<AIHandle>();
    }

    static FieldOfView* Cone(AIHandle& guard) { return guard.FieldofView->GetComponent<FieldOfView>(); }
    static bool Shown(const Engine::Handle<Engine::GameObject>& object) { return object && object->ActiveInHierarchy(); }
    std::vector<Engine::Json> Events(const std::string& name) const { return trace.Events(name); }
};

}  // namespace StealthRun
