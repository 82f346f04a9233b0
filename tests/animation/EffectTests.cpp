// The small effect components templates carry: Rotator, Bobber, Blinker.
#include "AnimationTestSupport.h"

#include "engine/Animation/Blinker.h"
#include "engine/Animation/Bobber.h"
#include "engine/Animation/Rotator.h"
#include "engine/Content/TypeRegistry.h"
#include "engine/Time/Time.h"

using namespace AnimationTest;

namespace {
// Steps a test engine in quarter-second frames and compares the resulting transform or active
// state with values worked out by hand. The components' fields are set right after AddComponent
// and before the first step, so the first frame already runs with them. The last test starts a
// bare engine instead and looks the components up through the type registry.
class Effects : public QuarterSecondFixture {};
}

TEST_F(Effects, ARotatorTurnsItsObjectAtItsRateAboutItsAxis) {
    auto* r = GameObject::Create("Goal")->AddComponent<Rotator>();
    r->degreesPerSecond = 90;
    // The default axis is y, so 90 degrees per second for 0.5 s gives the 45 degrees checked next.
    engine.StepFrames(2);  // 0.5 s
    EXPECT_NEAR(r->GetTransform().LocalEulerAngles().y, 45.0f, 1e-3f);
    r->axis = Vector3::Right();
    r->degreesPerSecond = -180;
    // Clears the 45 degrees already turned, which would otherwise combine with the new rotation.
    // One frame then adds -180 * 0.25 = -45 degrees.
    r->GetTransform().SetLocalRotation(Quaternion::Identity());
    engine.StepFrames(1);
    EXPECT_NEAR(Quaternion::Angle(r->GetTransform().LocalRotation(), Quaternion::AngleAxis(-45, Vector3::Right())), 0.0f, 1e-2f);
}

TEST_F(Effects, ABobberSwingsAboutItsRestPositionAndReturnsThereWhenDisabled) {
    GameObject* go = GameObject::Create("Marker");
    go->GetTransform().SetLocalPosition({0, 1, 0});
    auto* b = go->AddComponent<Bobber>();
    b->amplitude = 0.5f;
    b->frequency = 1;  // a quarter cycle per frame
    engine.StepFrames(1);
    // A quarter cycle is the sine's peak: 1 + 0.5 * 1 = 1.5. Two frames later, at three quarters,
    // it is 1 - 0.5 = 0.5.
    EXPECT_NEAR(go->GetTransform().LocalPosition().y, 1.5f, 1e-5f);
    engine.StepFrames(2);
    EXPECT_NEAR(go->GetTransform().LocalPosition().y, 0.5f, 1e-5f);
    b->SetEnabled(false);
    // No frame runs in between, so disabling itself has to restore the rest position.
    EXPECT_NEAR(go->GetTransform().LocalPosition().y, 1.0f, 1e-6f);
}

TEST_F(Effects, ABlinkerTogglesItsTargetEveryInterval) {
    GameObject* go = GameObject::Create("Beacon");
    GameObject* light = AddChild(*go, "Light");
    auto* blink = go->AddComponent<Blinker>();
    blink->interval = 0.5f;
    EXPECT_EQ(blink->Target(), light) << "the first child when no target is set";
    // The interval is two frames long: the light goes off at 0.5 s, on at 1.0 s and off at 1.5 s,
    // which are frames 2, 4 and 6.
    const bool expected[] = {true, false, false, true, true, false};
    for (bool on : expected) {
        engine.StepFrames(1);
        EXPECT_EQ(light->ActiveSelf(), on) << "frame " << Time::FrameCount();
    }
}

TEST(EffectRegistration, ContentCanCreateEveryAnimationComponentByName) {
    TestEngine engine;  // the animation subsystem registers them at start
    for (const char* name : {"Animator", "ParticleSystem", "Rotator", "Bobber", "Blinker"})
        EXPECT_NE(TypeRegistry::FindByName(name), nullptr) << name;
    const TypeInfo* blinker = TypeRegistry::FindByName("Blinker");
    // Ends the test here on failure, because the next lines dereference the pointer.
    ASSERT_NE(blinker, nullptr);
    EXPECT_NE(blinker->FindField("target"), nullptr);
    EXPECT_NE(blinker->FindField("interval"), nullptr);
}
