#include "Portico/GameManager.h"

#include <memory>
#include <string>

#include "FadeSystem/FadeSystem.h"
#include "Portico/PTK_SFXController.h"
#include "Portico/PTK_SaveSystem.h"
#include "Portico/PorticoStartup.h"
#include "Portico/SaveData.h"
#include "Tollgate/Tollgate.h"
#include "engine/Core/Runtime.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/World.h"
#include "shared/SharedUtils.h"

using HalvaneInteractive::Portico::PTK_SaveSystem;
using HalvaneInteractive::Portico::SaveData;
using HalvaneInteractive::Shared::SharedUtils;

namespace {

std::unique_ptr<GameManager> instance;

void ResetOnTeardown() { GameManager::ResetForTests(); }

}  // namespace

// Dropped at teardown before the save data and settings that its state refers to.
const Engine::Subsystem GameManagerSubsystem{"GameManager", nullptr, &ResetOnTeardown};

GameManager& GameManager::Instance() {
    if (!instance) {
        // Stored before the service objects are made, so a service that touches the manager
        // while it is being created finds this one instead of creating a second.
        instance.reset(new GameManager());
        instance->CreateServiceObjects();
    }
    return *instance;
}

bool GameManager::Exists() { return instance != nullptr; }

void GameManager::ResetForTests() { instance.reset(); }

void GameManager::CreateServiceObjects() {
    CreateFadeSystem();
    CreateMediationLayer();
}

void GameManager::CreateFadeSystem() {
    Engine::GameObject* object = Engine::GameObject::Create("FadeSystem");
    // Registers itself, builds the overlay and survives scene loads the moment it is added; a
    // fade system that already lives destroys this object again.
    object->AddComponent<FadeSystem>();
}

void GameManager::CreateMediationLayer() {
    // A first scene may bring its own mediation layer.
    for (Engine::Component* c : Engine::World::AllComponents())
        if (c && c->IsAlive() && dynamic_cast<HalvaneInteractive::Tollgate::Tollgate*>(c)) return;
    // Survives scene loads the moment it is added.
    Engine::GameObject::Create("Tollgate")->AddComponent<HalvaneInteractive::Tollgate::Tollgate>();
}

void GameManager::InitializeGame() {
    if (!SaveData::Instance) {
        SaveData::Instance = std::make_unique<SaveData>();
        PTK_SaveSystem::LoadProgress();
    }
    if (!OnGameInitialized.Empty()) OnGameInitialized.Raise();
}

bool GameManager::IsSFXControllerAvailable() const { return PTK_SFXController::Instance() != nullptr; }

void GameManager::InitializeGC() {
    GC.Reset();
    for (Engine::Component* c : Engine::World::AllComponents()) {
        if (!c || !c->IsAlive() || !c->GetGameObject().ActiveInHierarchy()) continue;
        if (dynamic_cast<IGameplayController*>(c)) {
            GC = c;
            return;
        }
    }
    SharedUtils::ShowWarning_PTK("GameManager: no gameplay controller found among the loaded objects");
}

void GameManager::StartCounterComplete() {
    if (!OnStartCounterCompleted.Empty()) OnStartCounterCompleted.Raise();
}

IGameplayController* GameManager::Controller() const { return Engine::ComponentCast<IGameplayController>(GC.Get()); }

IGameplayController* GameManager::Target(const char* operation) const {
    IGameplayController* target = Controller();
    if (!target)
        SharedUtils::ShowWarning_PTK(std::string("GameManager: ") + operation +
                                     " ignored, no gameplay controller is registered");
    return target;
}

void GameManager::UpdateScore(int amount) {
    Score += amount;
    if (IGameplayController* target = Target("UpdateScore")) target->UpdateScore();
}

void GameManager::GameWin() {
    if (IGameplayController* target = Target("GameWin")) target->GameWin();
}

void GameManager::GameLoose(HalvaneInteractive::Portico::LossCause cause) {
    if (IGameplayController* target = Target("GameLoose")) target->GameLoose(cause);
}

void GameManager::UpdateRewards(int amount) {
    if (IGameplayController* target = Target("UpdateRewards")) target->OverrideRewardsValue(amount);
}

void GameManager::UpdateProgress(float fraction) {
    if (IGameplayController* target = Target("UpdateProgress")) target->UpdateRunProgress(fraction);
}
