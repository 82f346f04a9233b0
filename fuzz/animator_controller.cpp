// Animator controllers: the JSON an Animator plays (Resources/Animations, level animations).
// Authored, but a bad file must be refused with its problems named, never crash or hang.
//
// Promises checked: a refused file names at least one problem; an accepted controller holds
// only indices the animator may follow without checking (states, transitions, parameters,
// channels) and keys in time order; and playing it for a few seconds while its parameters
// change neither crashes nor hangs.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Animation/AnimationSystem.h"
#include "engine/Animation/Animator.h"
#include "engine/Animation/AnimatorController.h"
#include "engine/Content/Json.h"
#include "engine/Core/Runtime.h"
#include "engine/Platform/EngineServices.h"
#include "engine/Scene/GameObject.h"
#include "fuzz/FuzzSupport.h"

using namespace Engine;

namespace {

void CheckIndices(const AnimatorController& c) {
    const auto parameters = c.Parameters().size();
    const auto channels = c.Channels().size();
    FUZZ_CHECK(!c.Layers().empty(), "at least one layer");
    for (const AnimatorLayer& layer : c.Layers()) {
        const int states = static_cast<int>(layer.states.size());
        FUZZ_CHECK(states > 0, "at least one state per layer");
        FUZZ_CHECK(layer.defaultState >= 0 && layer.defaultState < states, "the default state exists");
        for (const AnimatorTransition& t : layer.transitions) {
            FUZZ_CHECK(t.from >= -1 && t.from < states && t.to >= 0 && t.to < states, "transitions join states");
            for (const AnimatorCondition& cond : t.conditions)
                FUZZ_CHECK(cond.parameter >= 0 && static_cast<size_t>(cond.parameter) < parameters,
                           "conditions test declared parameters");
        }
        for (int index : layer.anyStateTransitions)
            FUZZ_CHECK(index >= 0 && static_cast<size_t>(index) < layer.transitions.size(), "Any State list");
        for (const AnimatorState& state : layer.states) {
            for (int index : state.transitions)
                FUZZ_CHECK(index >= 0 && static_cast<size_t>(index) < layer.transitions.size(), "state transitions");
            for (const AnimationTrack& track : state.tracks) {
                FUZZ_CHECK(track.channel >= 0 && static_cast<size_t>(track.channel) < channels, "tracks name channels");
                FUZZ_CHECK(!track.keys.empty(), "tracks have keys");
                for (size_t k = 1; k < track.keys.size(); ++k)
                    FUZZ_CHECK(track.keys[k - 1].time <= track.keys[k].time, "keys in time order");
            }
            for (size_t e = 1; e < state.events.size(); ++e)
                FUZZ_CHECK(state.events[e - 1].time <= state.events[e].time, "events in time order");
        }
    }
}

// Plays the controller on an object, turning every parameter on and off as the frames go by.
void Play(std::shared_ptr<AnimatorController> controller) {
    Fuzz::Session session;
    GameObject* object = GameObject::Create("Animated");
    auto* animator = object->AddComponent<Animator>();
    animator->SetController(controller);
    for (int frame = 0; frame < 120; ++frame) {
        const bool on = (frame / 10) % 2 == 0;
        for (const AnimatorParameter& p : controller->Parameters()) {
            switch (p.kind) {
                case AnimatorParameterKind::Bool: animator->SetBool(p.name, on); break;
                case AnimatorParameterKind::Trigger:
                    if (on) animator->SetTrigger(p.name);
                    break;
                case AnimatorParameterKind::Float: animator->SetFloat(p.name, on ? 1e6f : -1e6f); break;
                case AnimatorParameterKind::Int: animator->SetInteger(p.name, on ? frame : -frame); break;
            }
        }
        session.StepFrames(1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Json doc = Json::parse(Fuzz::Text(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    std::vector<std::string> errors;
    auto controller = AnimatorController::Parse(doc, "fuzz.json", errors);
    if (!controller) {
        FUZZ_CHECK(!errors.empty(), "a refused controller names its problems");
        return 0;
    }
    FUZZ_CHECK(errors.empty(), "an accepted controller has no problems");
    CheckIndices(*controller);
    Play(std::move(controller));
    return 0;
}

// The engine subsystems this target reads through.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr const Subsystem* subsystems[] = {&ServicesSubsystem, &AnimationSubsystem};
    static constexpr Startup startup{{}, subsystems};
    return startup;
}
