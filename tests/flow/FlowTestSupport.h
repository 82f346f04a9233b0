#pragma once
// Shared pieces of the application-flow tests: a probe component that records its lifecycle,
// and helpers to find things in the live world.
#include <string>
#include <vector>

#include "engine/Animation/Animator.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"

namespace FlowTest {

// One lifecycle call seen by a probe: "<object>:enable" or "<object>:disable", with the real
// time at which it happened.
struct ProbeEvent {
    std::string what;
    double realtime = 0;
};

// Records OnEnable and OnDisable of its object into Events() ("Room" in fixture scenes).
class LifecycleProbe : public Engine::Component {
public:
    std::string label;
    static void DescribeFields(Engine::FieldList<LifecycleProbe>& f) { f.Field("label", &LifecycleProbe::label); }
    void OnEnable() override;
    void OnDisable() override;
    // Every event since the last Clear, oldest first.
    static std::vector<ProbeEvent>& Events();
    // The events' texts only.
    static std::vector<std::string> Texts();
};

// Points the resources at this folder's fixtures, whose scenes hold probes.
void UseFixtures();
// The live root objects (of every scene) named `name`.
int CountRootsNamed(const std::string& name);
// The live FadeSystem's overlay animator, or null.
Engine::Animator* FadeAnimator();
// The state the overlay's animator is in; empty without one.
std::string FadeState();

}  // namespace FlowTest
