#pragma once
// Shared pieces of the animation tests: an engine on the virtual clock with the resources root
// at this folder's fixtures, and small components standing in for the game's (an image taking
// animated colours, an event receiver).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Animation/Animator.h"
#include "engine/Animation/AnimatorController.h"
#include "engine/Animation/ColorTarget.h"
#include "engine/Animation/FloatTarget.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"

namespace AnimationTest {

using namespace Engine;

// Counts the animation events it receives, by method name (without allocating).
class EventLog : public Component {
public:
    int ticks = 0, passStarts = 0, finished = 0, starts = 0, mids = 0;
    int Count(std::string_view method) const {
        if (method == "OnTick") return ticks;
        if (method == "OnPassStart") return passStarts;
        if (method == "OnFinished") return finished;
        if (method == "OnStart") return starts;
        if (method == "OnMid") return mids;
        return -1;
    }
    void OnTick() { ++ticks; }
    void OnPassStart() { ++passStarts; }
    void OnFinished() { ++finished; }
    void OnStart() { ++starts; }
    void OnMid() { ++mids; }
    bool WantsUpdate() const override { return false; }
    static void DescribeFields(FieldList<EventLog>& f);
};

// Stands in for the interface image: a colour and two float properties.
class TestImage : public Component, public ColorTarget, public FloatTarget {
public:
    Color color = Color::White();
    float fillAmount = 0.5f;
    float alpha = 1;
    void SetAnimatedColor(Color c) override { color = c; }
    Color GetAnimatedColor() const override { return color; }
    void SetAnimatedFloat(std::string_view name, float v) override {
        if (name == "fillAmount") fillAmount = v;
        else if (name == "alpha") alpha = v;
    }
    bool GetAnimatedFloat(std::string_view name, float& v) const override {
        if (name == "fillAmount") v = fillAmount;
        else if (name == "alpha") v = alpha;
        else return false;
        return true;
    }
    bool WantsUpdate() const override { return false; }
};

// Stands in for the fade overlay's event receiver: when the screen is covered it asks for the
// fade-in, as the fade system's completion step does.
class TestFadeEvents : public Component {
public:
    int completed = 0;
    void OnFadeCompleted() {
        ++completed;
        GetComponent<Animator>()->SetTrigger("FadeIn");
    }
    static void DescribeFields(FieldList<TestFadeEvents>& f);
};

// The test components above, by name for the fixtures' templates (the program's start-up).
void RegisterTestTypes();

// A TestEngine whose resources root is this folder's fixtures.
class AnimationFixture : public ::testing::Test {
protected:
    explicit AnimationFixture(float frameStep = 1.0f / 60.0f) : engine(frameStep) {
        Resources::SetRoot(HS_TEST_FIXTURES_DIR);
    }
    TestEngine engine;

    static std::shared_ptr<AnimatorController> Load(const std::string& path) {
        return Resources::Load<AnimatorController>(path);
    }
    // A root object with an animator playing `controller` (asserted to load).
    static Animator* MakeAnimator(const std::string& controller, const std::string& name = "Animated") {
        GameObject* go = GameObject::Create(name);
        auto* animator = go->AddComponent<Animator>();
        auto c = Load(controller);
        EXPECT_TRUE(c) << controller;
        animator->SetController(c);
        return animator;
    }
    // A child object under `parent`, at the local origin.
    static GameObject* AddChild(GameObject& parent, const std::string& name) {
        GameObject* child = GameObject::Create(name);
        child->GetTransform().SetParent(&parent.GetTransform(), false);
        return child;
    }
};

// The same with frames of exactly a quarter second, for counting events per frame.
class QuarterSecondFixture : public AnimationFixture {
protected:
    QuarterSecondFixture() : AnimationFixture(0.25f) {}
};

}  // namespace AnimationTest
