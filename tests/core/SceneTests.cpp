/*
 * Runs the scene loader on JSON fixtures through a test engine that is stepped frame by frame.
 * LoadScene for a scene that exists takes effect at the end of a frame, so the tests step once
 * before looking for results. Loaded objects are found by the label of their Marker component,
 * which also carries references and an Awake count. The cases cover references and templates,
 * survivors of a single load, held background loads, content errors, instantiation under a parent
 * and activation between roots.
 */
#include <gtest/gtest.h>

#include "engine/Content/JsonCodec.h"
#include "engine/Content/Template.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/World.h"
#include "engine/Testing/TestEngine.h"
#include "tests/core/Marker.h"

using namespace Engine;
using CoreTest::Marker;

namespace {
// Returns the first live Marker with exactly this label, or null. Inactive objects are covered
// too, which the Panel test relies on. The pointer goes stale once a later load destroys the
// object.
Marker* FindMarker(const std::string& label) {
    for (Component* c : World::AllComponents())
        if (auto* m = dynamic_cast<Marker*>(c); m && m->IsAlive() && m->label == label) return m;
    return nullptr;
}

struct SceneTest : ::testing::Test {
    TestEngine engine;
    void SetUp() override { Resources::SetRoot(HS_TEST_FIXTURES_DIR); }
};
}  // namespace

TEST_F(SceneTest, ALoadHappensAtTheEndOfTheFrameWithFieldsReferencesAndTemplates) {
    SceneManager::LoadScene("First");
    EXPECT_EQ(FindMarker("local"), nullptr) << "nothing happens before the frame ends";
    engine.StepFrames(1);
    Marker* local = FindMarker("local");
    ASSERT_NE(local, nullptr);
    GameObject& go = local->GetGameObject();
    EXPECT_EQ(go.Tag(), "Respawn");
    EXPECT_EQ(go.Layer(), 4);
    EXPECT_NEAR(go.GetTransform().Position().y, 2, 1e-6);
    EXPECT_NEAR(go.GetTransform().LossyScale().x, 2, 1e-6);
    ASSERT_TRUE(local->target);
    EXPECT_EQ(local->target->Name(), "Child");
    EXPECT_FALSE(local->target->ActiveSelf());
    ASSERT_TRUE(local->peer);
    EXPECT_EQ(local->peer->label, "keeper");

    Marker* crate = FindMarker("crate-a");
    ASSERT_NE(crate, nullptr) << "the instance's override replaces the template's label";
    EXPECT_EQ(crate->GetGameObject().Name(), "Crate A");
    ASSERT_TRUE(crate->target);
    EXPECT_EQ(crate->target->Name(), "Lid");
    EXPECT_NEAR(crate->target->GetTransform().Position().x, 5, 1e-6);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
}

TEST_F(SceneTest, ASingleLoadKeepsSurvivorsAndDestroysTheRest) {
    SceneManager::LoadScene("First");
    engine.StepFrames(1);
    // Handles are needed because the second load destroys objects: a handle then tests false,
    // where a raw pointer would dangle.
    Handle<Marker> keeper(FindMarker("keeper"));
    Handle<Marker> local(FindMarker("local"));
    ASSERT_TRUE(keeper && local);
    SceneManager::LoadScene("Second");
    engine.StepFrames(1);
    EXPECT_TRUE(keeper);
    // One Awake in total shows the survivor was carried over, not destroyed and rebuilt.
    EXPECT_EQ(keeper->awakes, 1);
    EXPECT_FALSE(local);
    EXPECT_NE(FindMarker("fresh"), nullptr);
}

TEST_F(SceneTest, AHeldBackgroundLoadStopsAtNinetyPercentUntilActivationIsAllowed) {
    auto op = SceneManager::LoadSceneAsync("Second");
    op->SetAllowSceneActivation(false);
    // Extra frames must not push progress past 0.9 while activation is held; a single step
    // completes the load once it is allowed.
    engine.StepFrames(5);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(FindMarker("fresh"), nullptr);
    op->SetAllowSceneActivation(true);
    engine.StepFrames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_NE(FindMarker("fresh"), nullptr);
}

TEST_F(SceneTest, BadContentIsALoadErrorNamingTheFileAndField) {
    struct Case { const char* scene; const char* message; };
    // BadType is loaded twice because a case holds one message, while that scene logs both an
    // unknown type and a bad field path.
    for (Case k : {Case{"BadRef", "unresolved reference to id 99"}, Case{"BadType", "unknown component type 'NoSuchThing'"},
                   Case{"BadType", "Broken.Marker.colour"}}) {
        // Clears earlier output so a message from the previous case cannot satisfy this one.
        engine.ClearLogs();
        SceneManager::LoadScene(k.scene);
        engine.StepFrames(1);
        EXPECT_TRUE(engine.LogContains(k.message)) << k.scene;
        EXPECT_TRUE(engine.LogContains(std::string(k.scene) + ".json")) << k.scene;
        EXPECT_EQ(GameObject::Find("Broken"), nullptr) << "a failed load leaves nothing half-built";
    }
    SceneManager::LoadScene("Missing");
    // No frame is stepped first: a missing scene is reported by LoadScene itself.
    EXPECT_TRUE(engine.LogContains("scene 'Missing' not found"));
}

TEST_F(SceneTest, TemplatesInstantiateAtAPoseUnderAParentAndMissingOnesAreEmpty) {
    auto t = Resources::Load<Template>("Templates/Crate");
    ASSERT_TRUE(t);
    GameObject* parent = GameObject::Create("parent");
    parent->GetTransform().SetPosition({0, 10, 0});
    GameObject* a = Instantiate(*t, {1, 0, 0}, Quaternion::Euler(0, 90, 0), &parent->GetTransform());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetTransform().Parent(), &parent->GetTransform());
    EXPECT_NEAR(a->GetTransform().Position().x, 1, 1e-5);
    EXPECT_EQ(a->GetComponent<Marker>()->awakes, 1);
    // Failure is a null result for both paths, so callers must test it before dereferencing.
    EXPECT_EQ(Resources::Load<Template>("Templates/Nope"), nullptr);
    EXPECT_EQ(Resources::Load<Template>("../Resources/Nope"), nullptr);
}

TEST_F(SceneTest, AnAwakeThatSwitchesOffALaterRootIsNotOverriddenByThatRootsAuthoredFlag) {
    SceneManager::LoadScene("Switch");
    engine.StepFrames(1);
    GameObject* panel = GameObject::Find("Panel");
    EXPECT_EQ(panel, nullptr) << "the controller listed first turned the panel off during its Awake";
    Marker* m = FindMarker("panel");
    // Find passes over the switched-off Panel while FindMarker still reaches it, so the object
    // exists; its zero Awake count shows it never became active.
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->GetGameObject().ActiveSelf());
    EXPECT_EQ(m->awakes, 0);
}
