#pragma once
// Shared pieces of the level tests: a stand-in gameplay controller that records the outcomes the
// level triggers report, and helpers to build fixture templates and run physics steps.
#include <string>
#include <vector>

#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "tests/support/OutcomeRecorder.h"

namespace LevelTest {

using RecordingGameplay = TestSupport::OutcomeRecorder;

// Instantiates the template at `path` (resource path) at `position`; fails the test when it
// does not build.
Engine::GameObject* Build(const std::string& path, Engine::Vector3 position = {});
// Runs frames covering at least two physics steps, so contacts made by moving objects are seen.
void StepPhysics(Engine::TestEngine& engine);
// The first object named `name` below `parent` (depth-first); null when absent.
Engine::GameObject* FindBelow(Engine::GameObject& parent, const std::string& name);

}  // namespace LevelTest
