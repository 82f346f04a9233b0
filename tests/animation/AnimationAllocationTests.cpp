// Animators and particle systems allocate nothing per frame once warm.
#include "AnimationTestSupport.h"

#include "engine/Animation/ParticleSystem.h"
#include "engine/Testing/AllocationCounter.h"

using namespace AnimationTest;

namespace {
class AnimationAllocation : public AnimationFixture {};
}

// Four animators and a particle system run together, so that fades with events, layer weights,
// nested children, a switched bool and live particles all fall inside the counted stretch. The
// counter must start after the warm-up, or first-use allocations would be charged to the loop.
TEST_F(AnimationAllocation, AnimatorsAndParticleSystemsAllocateNothingPerFrameOnceWarm) {
    Animator* fader = MakeAnimator("Animations/Fader", "Fader");
    fader->updateMode = AnimatorUpdateMode::UnscaledTime;
    fader->GetGameObject().AddComponent<TestFadeEvents>();
    AddChild(fader->GetGameObject(), "Cover")->AddComponent<TestImage>();

    Animator* guard = MakeAnimator("Animations/Layers", "Guard");
    AddChild(guard->GetGameObject(), "Arms");
    AddChild(guard->GetGameObject(), "Gun");
    guard->GetGameObject().AddComponent<EventLog>();
    guard->SetLayerWeight(1, 1);

    Animator* knife = MakeAnimator("Animations/Tracks", "Knife");
    AddChild(*AddChild(knife->GetGameObject(), "Arms"), "Knife");

    Animator* walker = MakeAnimator("Animations/Walk", "Walker");
    auto* sparks = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    sparks->maxParticles = 64;
    sparks->Stop(true);
    sparks->Play();

    // Warm: every state, binding and pool the loop below touches has been used once.
    fader->SetTrigger("FadeOut");
    // Long enough for the warm-up fade to fire its completion event, which the total checked at
    // the end includes.
    engine.StepSeconds(2.5);
    walker->SetBool("Walking", true);
    engine.StepFrames(2);
    walker->SetBool("Walking", false);
    engine.StepFrames(2);

    Engine::AllocationCounter counter;
    for (int frame = 0; frame < 300; ++frame) {
        if (frame % 150 == 0) fader->SetTrigger("FadeOut");
        // On for 20 frames and off for 20, so the walker keeps changing state throughout the 300
        // frames.
        walker->SetBool("Walking", frame % 40 < 20);
        // Climbs from 0 to 29/30 and drops back to 0 every 30 frames, covering zero and partial
        // weights.
        guard->SetLayerWeight(1, (frame % 30) / 30.0f);
        if (frame % 100 == 0) knife->Play("Raise");
        (void)guard->GetBool("Alert");
        (void)fader->GetNormalizedTime(0);
        (void)walker->IsInState(0, "Walk");
        engine.StepFrames(1);
    }

    EXPECT_EQ(counter.Count(), 0u);
    // One completion comes from the warm-up and two from the triggers at frames 0 and 150.
    EXPECT_EQ(fader->GetComponent<TestFadeEvents>()->completed, 3) << "the loop did exercise the events";
    // Live particles show that the zero count was not reached with an idle particle system.
    EXPECT_GT(sparks->ParticleCount(), 0);
}
