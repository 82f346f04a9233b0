#pragma once
// Shared pieces of the level tests: a stand-in gameplay controller that records the outcomes the
// level triggers report, and helpers to build fixture templates and run physics steps.
#include <string>
#include <vector>

#include "Portico/GameManager.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"

namespace LevelTest {

// Registered as the game manager's gameplay controller; records "win" and "loss" in call order.
class RecordingGameplay : public Engine::Component, public IGameplayController {
public:
    std::vector<std::string> calls;

    // Creates one on a new root object and registers it with the game manager.
    static RecordingGameplay& Install();

    // Number of GameWin calls so far.
    int Wins() const;
    // Number of GameLoose calls so far.
    int Losses() const;
    // Not recorded.
    void UpdateScore() override {}
    // Records "win".
    void GameWin() override { calls.push_back("win"); }
    // Records "loss".
    void GameLoose() override { calls.push_back("loss"); }
    // Not recorded.
    void OverrideRewardsValue(int) override {}
};

// Instantiates the template at `path` (resource path) at `position`; fails the test when it
// does not build.
Engine::GameObject* Build(const std::string& path, Engine::Vector3 position = {});
// Runs frames covering at least two physics steps, so contacts made by moving objects are seen.
void StepPhysics(Engine::TestEngine& engine);
// The first object named `name` below `parent` (depth-first); null when absent.
Engine::GameObject* FindBelow(Engine::GameObject& parent, const std::string& name);

}  // namespace LevelTest
