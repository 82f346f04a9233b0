// Animators and particle systems allocate nothing per frame once warm. This file replaces the
// global operator new of the test program to count allocations made on the testing thread.
#include "AnimationTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/Animation/ParticleSystem.h"

namespace {
std::atomic<int> allocations{0};
thread_local bool counting = false;

void* Allocate(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The library's temporary buffers use the non-throwing forms; they must pair with the free below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace AnimationTest;

namespace {
class AnimationAllocation : public AnimationFixture {};
}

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
    engine.StepSeconds(2.5);
    walker->SetBool("Walking", true);
    engine.StepFrames(2);
    walker->SetBool("Walking", false);
    engine.StepFrames(2);

    counting = true;
    for (int frame = 0; frame < 300; ++frame) {
        if (frame % 150 == 0) fader->SetTrigger("FadeOut");
        walker->SetBool("Walking", frame % 40 < 20);
        guard->SetLayerWeight(1, (frame % 30) / 30.0f);
        if (frame % 100 == 0) knife->Play("Raise");
        (void)guard->GetBool("Alert");
        (void)fader->GetNormalizedTime(0);
        (void)walker->IsInState(0, "Walk");
        engine.StepFrames(1);
    }
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(fader->GetComponent<TestFadeEvents>()->completed, 3) << "the loop did exercise the events";
    EXPECT_GT(sparks->ParticleCount(), 0);
}
