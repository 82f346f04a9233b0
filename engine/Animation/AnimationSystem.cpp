/*
 * Keeps rosters of the animators and particle systems that were added and advances them in the
 * frame loop's Animate phase. Install registers the component types and the controller loader,
 * then hooks Advance, which gets scaled time from the hook and unscaled time from Time and passes
 * both to every entry, animators first. The rosters, the seed counter and the hook handle live in
 * one function-local State, so Uninstall can reset them with a single assignment.
 */
#include "engine/Animation/AnimationSystem.h"

#include <algorithm>
#include <vector>

#include "engine/Animation/Animator.h"
#include "engine/Animation/AnimatorController.h"
#include "engine/Animation/Blinker.h"
#include "engine/Animation/Bobber.h"
#include "engine/Animation/ParticleSystem.h"
#include "engine/Animation/Rotator.h"
#include "engine/Core/FrameHooks.h"
#include "engine/Content/TypeRegistry.h"
#include "engine/Core/Runtime.h"
#include "engine/Resources/Resources.h"
#include "engine/Time/Time.h"

namespace Engine {

namespace {
// Components registered for the Animate phase. Removal during a pass leaves a hole that is
// compacted afterwards, so the pass can keep walking by index while handlers enable, disable
// or destroy other components.
template <class T>
struct Roster {
    std::vector<T*> items;
    int walking = 0;
    bool holes = false;

    // The search makes a repeated Add harmless: an entry is held once and so advances once per
    // pass.
    void Add(T* t) {
        if (std::find(items.begin(), items.end(), t) == items.end()) items.push_back(t);
    }
    void Remove(T* t) {
        auto it = std::find(items.begin(), items.end(), t);
        if (it == items.end()) return;
        if (walking) {
            *it = nullptr;
            holes = true;
        } else {
            items.erase(it);
        }
    }
    template <class F> void Each(F&& f) {
        ++walking;
        // The length is fixed before the walk, so an entry appended by a handler waits for the
        // next pass. Walking by index also survives the reallocation that push_back may cause,
        // which iterators would not.
        size_t n = items.size();
        for (size_t i = 0; i < n; ++i)
            if (T* t = items[i]) f(*t);
        // Compacting waits for the outermost walk to end, because erasing inside a nested one
        // would shift entries under the outer index.
        if (--walking == 0 && holes) {
            std::erase(items, nullptr);
            holes = false;
        }
    }
    // Null entries are left out, since holes can be present while a walk is running.
    int Count() const { return static_cast<int>(std::count_if(items.begin(), items.end(), [](T* t) { return t; })); }
};

struct State {
    Roster<Animator> animators;
    Roster<ParticleSystem> particles;
    unsigned nextSeed = 1;
    int hook = 0;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void AnimationSystem::Install(const RuntimeOptions&) {
    TypeRegistry::RegisterComponent<Animator>("Animator");
    TypeRegistry::RegisterComponent<Blinker>("Blinker");
    TypeRegistry::RegisterComponent<Bobber>("Bobber");
    TypeRegistry::RegisterComponent<ParticleSystem>("ParticleSystem");
    TypeRegistry::RegisterComponent<Rotator>("Rotator");
    Resources::RegisterLoader<AnimatorController>(&AnimatorController::LoadResource);
    S().hook = FrameHooks::Add(FramePhase::Animate,
                               [](float dt) { AnimationSystem::Advance(dt, Time::UnscaledDeltaTime()); });
}

void AnimationSystem::Uninstall() {
    // The hook has to be removed first: the assignment below resets the stored handle to 0.
    FrameHooks::Remove(S().hook);
    S() = State{};
}

void AnimationSystem::Add(Animator* animator) { S().animators.Add(animator); }
void AnimationSystem::Remove(Animator* animator) { S().animators.Remove(animator); }
void AnimationSystem::Add(ParticleSystem* system) { S().particles.Add(system); }
void AnimationSystem::Remove(ParticleSystem* system) { S().particles.Remove(system); }

void AnimationSystem::Advance(float scaledDeltaTime, float unscaledDeltaTime) {
    auto& s = S();
    s.animators.Each([&](Animator& a) { a.Advance(scaledDeltaTime, unscaledDeltaTime); });
    s.particles.Each([&](ParticleSystem& p) { p.Advance(scaledDeltaTime, unscaledDeltaTime); });
}

int AnimationSystem::AnimatorCount() { return S().animators.Count(); }
unsigned AnimationSystem::NextParticleSeed() { return S().nextSeed++; }

const Subsystem AnimationSubsystem{"Animation", &AnimationSystem::Install, &AnimationSystem::Uninstall};

}  // namespace Engine
