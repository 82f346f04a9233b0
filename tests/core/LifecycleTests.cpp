/*
 * Checks the order in which the engine calls component callbacks as objects are created, switched,
 * re-parented, destroyed and searched for, and how transforms combine. Recorder components append
 * "label.Callback" to one journal shared by the lifecycle tests, which step the engine and compare
 * the whole list, so an extra, missing or misplaced callback fails. The fixture empties the
 * journal before each test. The transform tests at the end do not use it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene/GameObject.h"
#include "engine/Scene/World.h"
#include "engine/Testing/TestEngine.h"

using namespace Engine;

namespace {

// Lives outside the components so that entries written during destruction can still be read after
// the component is gone.
std::vector<std::string> journal;

// Entries use the label at the moment of the callback. On an active object Awake and OnEnable run
// inside AddComponent, so a label assigned afterwards misses them; pass it to the constructor when
// they matter.
class Recorder : public Component {
public:
    Recorder() = default;
    explicit Recorder(std::string l) : label(std::move(l)) {}
    std::string label = "r";
    bool destroySelfInAwake = false;
    void Awake() override {
        // Noted before the destroy, so that "Awake" comes ahead of the "OnDestroy" that the call
        // may trigger at once.
        Note("Awake");
        if (destroySelfInAwake) Destroy(&GetGameObject());
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* what) { journal.push_back(label + "." + what); }
};

// Adds a Recorder from inside an update, once only; the pointer doubles as the flag that it has
// been done.
class Spawner : public Component {
public:
    GameObject* spawned = nullptr;
    void Update() override {
        if (!spawned) {
            spawned = GameObject::Create("child");
            spawned->AddComponent<Recorder>("late");
        }
    }
};

struct LifecycleTest : ::testing::Test {
    TestEngine engine;
    void SetUp() override { journal.clear(); }
};

using Journal = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, AddingToAnActiveObjectRunsAwakeAndOnEnableAtOnceAndStartBeforeTheFirstUpdate) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable"}));
    engine.StepFrames(2);
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.Update"}));
}

TEST_F(LifecycleTest, AnInactiveObjectWaitsForActivationAndADisabledComponentIsStillAwoken) {
    GameObject* go = GameObject::Create("a");
    // Switched off before the component is added, since on an active object Awake would run inside
    // AddComponent.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
    EXPECT_TRUE(journal.empty());
    // Awake depends on the object being active, not on the component being enabled, so it runs
    // here while OnEnable and Start are held back until SetEnabled(true).
    go->SetActive(true);
    EXPECT_EQ(journal, (Journal{"r.Awake"}));
    engine.StepFrames(1);
    EXPECT_EQ(journal, (Journal{"r.Awake"})) << "a disabled component neither starts nor updates";
    r->SetEnabled(true);
    engine.StepFrames(1);
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesEveryEnabledComponentBelowAndReactivatingEnablesThem) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->GetTransform().SetParent(&parent->GetTransform());
    parent->AddComponent<Recorder>()->label = "p";
    child->AddComponent<Recorder>()->label = "c";
    auto* off = child->AddComponent<Recorder>();
    off->label = "off";
    off->SetEnabled(false);
    // Drops the Awake and OnEnable entries, which were written under the default label "r".
    journal.clear();
    parent->SetActive(false);
    // Only the parent's own flag changed: the child keeps its active flag but counts as inactive
    // through the hierarchy. That is how reactivating the parent can bring it back.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_EQ(journal, (Journal{"p.OnDisable", "c.OnDisable"}));
    journal.clear();
    parent->SetActive(true);
    // The component that was disabled by hand stays silent both ways; reactivation restores
    // enabled components only.
    EXPECT_EQ(journal, (Journal{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyTakesTheObjectOutAtOnceAndHandlesTurnEmpty) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    Handle<GameObject> h(go);
    Handle<Recorder> hr(r);
    engine.StepFrames(1);
    journal.clear();
    Destroy(go);
    // Both callbacks run inside Destroy, not at the end of the frame, and the handles and name
    // search are already empty before the next step.
    EXPECT_EQ(journal, (Journal{"r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(h);
    EXPECT_FALSE(hr);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    Destroy(go);  // destroying twice before the frame frees it is harmless
    engine.StepFrames(1);
    EXPECT_EQ(journal, (Journal{"r.OnDisable", "r.OnDestroy"})) << "no callbacks after destroy";
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildren) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->GetTransform().SetParent(&parent->GetTransform());
    parent->AddComponent<Recorder>()->label = "p";
    child->AddComponent<Recorder>()->label = "c";
    Handle<GameObject> hc(child);
    journal.clear();
    Destroy(parent);
    EXPECT_FALSE(hc);
    // The whole subtree is disabled before any part of it is destroyed, parent first in both
    // passes. An OnDestroy may therefore find its children disabled but not yet destroyed.
    EXPECT_EQ(journal, (Journal{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyInsideAwakeStopsTheLifecycleThere) {
    GameObject* go = GameObject::Create("a");
    // Keeps Awake from running until the flag below is set.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->destroySelfInAwake = true;
    Handle<Recorder> h(r);
    go->SetActive(true);
    EXPECT_FALSE(h);
    // OnEnable never ran, so there is no OnDisable to match it; OnDestroy still follows because
    // Awake did run.
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnDestroy"}));
    engine.StepFrames(1);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObjectAndItsOtherComponents) {
    GameObject* go = GameObject::Create("a");
    auto* a = go->AddComponent<Recorder>();
    a->label = "a";
    go->AddComponent<Recorder>()->label = "b";
    engine.StepFrames(1);
    journal.clear();
    Destroy(a);
    // The destroyed component is skipped by searches at once, before the frame step, so the lookup
    // moves on to the next of the same type.
    EXPECT_EQ(go->GetComponent<Recorder>()->label, "b");
    engine.StepFrames(1);
    EXPECT_EQ(journal, (Journal{"a.OnDisable", "a.OnDestroy", "b.Update"}));
}

TEST_F(LifecycleTest, AComponentAddedDuringUpdateStartsOnTheNextFrame) {
    GameObject* go = GameObject::Create("s");
    go->AddComponent<Spawner>();
    engine.StepFrames(1);
    // The child gets Awake and OnEnable during the spawner's update, but neither Start nor Update
    // in that same frame.
    EXPECT_EQ(journal, (Journal{"late.Awake", "late.OnEnable"}));
    engine.StepFrames(1);
    EXPECT_EQ(journal, (Journal{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

TEST_F(LifecycleTest, SearchesFindLiveObjectsByTagAndTypeOnly) {
    GameObject* a = GameObject::Create("a");
    a->SetTag("Player");
    GameObject* b = GameObject::Create("b");
    b->GetTransform().SetParent(&a->GetTransform());
    b->AddComponent<Recorder>()->label = "deep";
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>()->label, "deep");
    EXPECT_EQ(b->GetComponentInParent<Recorder>()->label, "deep");
    // From here the component sits on an inactive object, which the plain search passes over and
    // the search with true still finds.
    b->SetActive(false);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(a->GetComponentInChildren<Recorder>(true), nullptr);
    a->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
}

TEST_F(LifecycleTest, TheTagSearchListsEveryActiveTaggedObjectAndReplacesTheListItFills) {
    GameObject* a = GameObject::Create("a");
    a->SetTag("Guard");
    GameObject* child = GameObject::Create("child");
    child->SetTag("Guard");
    child->GetTransform().SetParent(&a->GetTransform());
    GameObject* off = GameObject::Create("off");
    off->SetTag("Guard");
    off->SetActive(false);
    GameObject::Create("untagged");
    GameObject* b = GameObject::Create("b");
    b->SetTag("Guard");

    std::vector<GameObject*> found{b, b, b};  // a reused list: what it held is replaced
    GameObject::FindGameObjectsWithTag("Guard", found);
    // The object that is off and the untagged one are left out; a tagged child is listed alongside
    // its tagged parent.
    EXPECT_EQ(found, (std::vector<GameObject*>{a, child, b}));
    a->SetActive(false);
    GameObject::FindGameObjectsWithTag("Guard", found);
    EXPECT_EQ(found, (std::vector<GameObject*>{b})) << "an inactive parent hides its children";
    GameObject::FindGameObjectsWithTag("Nobody", found);
    EXPECT_TRUE(found.empty());
}

// The child's local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then moved by (1, 0, 0)
// to (3, 0, 0). Applying these steps in another order would give a different point.
TEST(TransformTest, HierarchyComposesPositionRotationAndScale) {
    TestEngine engine;
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c");
    p->GetTransform().SetLocalPosition({1, 0, 0});
    p->GetTransform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    p->GetTransform().SetLocalScale({2, 2, 2});
    c->GetTransform().SetParent(&p->GetTransform(), false);
    c->GetTransform().SetLocalPosition({0, 0, 1});
    Vector3 w = c->GetTransform().Position();
    EXPECT_NEAR(w.x, 3, 1e-5);  // forward of a parent turned 90 degrees is +X, scaled by 2
    EXPECT_NEAR(w.z, 0, 1e-5);
    Vector3 back = p->GetTransform().InverseTransformPoint(w);
    EXPECT_NEAR(back.z, 1, 1e-5);
    EXPECT_NEAR(c->GetTransform().LossyScale().x, 2, 1e-6);

    // Re-parenting with world position kept leaves the world pose unchanged.
    GameObject* other = GameObject::Create("o");
    other->GetTransform().SetLocalPosition({-5, 2, 0});
    // The new parent has scale 1, so the child's local scale must change to 2 to keep its world
    // scale.
    c->GetTransform().SetParent(&other->GetTransform(), true);
    Vector3 w2 = c->GetTransform().Position();
    EXPECT_NEAR(w2.x, 3, 1e-4);
    EXPECT_NEAR(w2.y, 0, 1e-4);
    EXPECT_NEAR(c->GetTransform().LossyScale().x, 2, 1e-4);
}

TEST(TransformTest, LookRotationPointsForwardAtTheTarget) {
    struct Case { Vector3 dir; };
    // Covers a quarter turn, a half turn, a direction that is not unit length, and one almost
    // straight down, where the direction is nearly parallel to the up axis.
    for (Case k : {Case{{1, 0, 0}}, Case{{0, 0, -1}}, Case{{1, 1, 1}}, Case{{0, -1, 0.001f}}}) {
        Quaternion q = Quaternion::LookRotation(k.dir);
        Vector3 f = q * Vector3::Forward();
        Vector3 d = k.dir.Normalized();
        EXPECT_NEAR(f.x, d.x, 1e-4);
        EXPECT_NEAR(f.y, d.y, 1e-4);
        EXPECT_NEAR(f.z, d.z, 1e-4);
    }
    // Angles come back in the form they were given: 200 must not return as -160, although both
    // describe the same turn.
    Vector3 e = Quaternion::Euler(10, 200, 30).EulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 200, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}
