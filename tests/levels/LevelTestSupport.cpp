/*
 * Builds fixture templates, runs physics steps and searches the object tree for the level tests; a
 * template that fails is reported through gtest and still returned as null, so the caller can
 * stop.
 */
#include "tests/levels/LevelTestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/Content/Template.h"
#include "engine/Resources/Resources.h"

namespace LevelTest {

Engine::GameObject* Build(const std::string& path, Engine::Vector3 position) {
    auto t = Engine::Resources::Load<Engine::Template>(path);
    EXPECT_TRUE(t) << path;
    if (!t) return nullptr;
    Engine::GameObject* o = Engine::Instantiate(*t, position, Engine::Quaternion::Identity());
    EXPECT_NE(o, nullptr) << path;
    return o;
}

void StepPhysics(Engine::TestEngine& engine) { engine.StepSeconds(0.05); }

// A match inside the first child wins over a later sibling of that child, and `parent` itself is
// not compared.
Engine::GameObject* FindBelow(Engine::GameObject& parent, const std::string& name) {
    for (Engine::Transform* child : parent.GetTransform().Children()) {
        Engine::GameObject& o = child->GetGameObject();
        if (o.Name() == name) return &o;
        if (Engine::GameObject* found = FindBelow(o, name)) return found;
    }
    return nullptr;
}

}  // namespace LevelTest
