// Content found by fuzzing the scene and template loader: a tree nested deeper than the loader
// builds is refused with an error naming the limit instead of overflowing the stack.
#include <gtest/gtest.h>

#include <string>

#include "engine/Content/ContentLoader.h"
#include "engine/Content/Template.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/World.h"
#include "engine/Testing/TestEngine.h"

using namespace Engine;

namespace {

// An object entry with `levels` objects in one line of descent, the deepest named "Deepest".
std::string Chain(int levels) {
    std::string text;
    for (int i = 1; i < levels; ++i) text += R"({"name": "Level", "children": [)";
    text += R"({"name": "Deepest"})";
    for (int i = 1; i < levels; ++i) text += "]}";
    return text;
}

int LiveRoots() {
    std::vector<GameObject*> roots;
    World::AllRoots(roots);
    return static_cast<int>(roots.size());
}

}  // namespace

TEST(ContentLoaderFuzzRegression, AHundredAndTwentyEightLevelsOfObjectsLoad) {
    TestEngine engine;
    ASSERT_TRUE(ContentLoader::LoadScene(Json::parse(R"({"objects": [)" + Chain(128) + "]}"), "deep.json"));
    GameObject* deepest = GameObject::Find("Deepest");
    ASSERT_NE(deepest, nullptr);
    int depth = 1;
    for (Transform* t = deepest->GetTransform().Parent(); t; t = t->Parent()) ++depth;
    EXPECT_EQ(depth, 128);
}

TEST(ContentLoaderFuzzRegression, DeeperTreesAreRefusedByNameWithoutCrashingAndLeaveNothingBuilt) {
    for (int levels : {129, 100000}) {
        TestEngine engine;
        const Json doc = Json::parse(R"({"objects": [)" + Chain(levels) + "]}");
        EXPECT_FALSE(ContentLoader::LoadScene(doc, "deep.json")) << levels;
        EXPECT_TRUE(engine.LogContains("deep.json: objects nested more than 128 levels deep")) << levels;
        engine.StepFrames(1);
        EXPECT_EQ(LiveRoots(), 0) << levels;

        engine.ClearLogs();
        EXPECT_EQ(Instantiate(Template(Json::parse(Chain(levels)), "deep-template.json")), nullptr) << levels;
        EXPECT_TRUE(engine.LogContains("deep-template.json: objects nested more than 128 levels deep")) << levels;
    }
}
