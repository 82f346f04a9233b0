/*
 * Gives the flow tests their content and their view of a fade. Probes append to one list for the
 * whole process, which is not emptied here, so tests clear it themselves.
 */
#include "tests/flow/FlowTestSupport.h"

#include "FadeSystem/FadeSystem.h"
#include "engine/Content/TypeRegistry.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/World.h"
#include "engine/Time/Time.h"

namespace FlowTest {

void UseFixtures() {
    Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR);
    // Registered under this name so that fixture content can use the probe.
    Engine::TypeRegistry::RegisterComponent<LifecycleProbe>("LifecycleProbe");
}

std::vector<ProbeEvent>& LifecycleProbe::Events() {
    static std::vector<ProbeEvent> events;
    return events;
}

std::vector<std::string> LifecycleProbe::Texts() {
    std::vector<std::string> out;
    for (auto& e : Events()) out.push_back(e.what);
    return out;
}

void LifecycleProbe::OnEnable() {
    // A label, if set, stands in for the object's name.
    Events().push_back({(label.empty() ? GetGameObject().Name() : label) + ":enable", Engine::Time::RealtimeSinceStartup()});
}

void LifecycleProbe::OnDisable() {
    Events().push_back({(label.empty() ? GetGameObject().Name() : label) + ":disable", Engine::Time::RealtimeSinceStartup()});
}

int CountRootsNamed(const std::string& name) {
    std::vector<Engine::GameObject*> roots;
    Engine::World::AllRoots(roots);
    int n = 0;
    for (auto* r : roots)
        if (r && r->IsAlive() && r->Name() == name) ++n;
    return n;
}

Engine::Animator* FadeAnimator() {
    FadeSystem* fade = FadeSystem::Instance();
    return fade ? fade->fadeAnim.Get() : nullptr;
}

// An empty string means that there is no FadeSystem or no animator.
std::string FadeState() {
    Engine::Animator* anim = FadeAnimator();
    return anim ? anim->GetCurrentStateName(0) : std::string();
}

}  // namespace FlowTest
