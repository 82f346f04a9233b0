/*
 * Runs the state machines of an AnimatorController: parameter values, one LayerState per layer,
 * and the tracks and events of the current states. Advance is the frame entry point: it binds
 * tracks if needed, runs AdvanceLayer for each layer in order, then writes the blended tracks
 * through EvaluateTracks. Event handlers run in the middle of this and may change nearly
 * everything, so runtimeSerial marks a rebuilt runtime and each layer's serial marks a Play, and
 * both are compared after handlers return. The public setters and getters go through
 * EnsureRuntime, which builds the state on first use, so they work before the first advance.
 */
#include "engine/Animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Animation/AnimationSystem.h"
#include "engine/Animation/Internal/AnimationBinding.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"

namespace Engine {

namespace {
// Seconds. Frame steps are floats, so a state of 0.5 s reached by thirty 1/60 s frames lands a
// hair past or short of 0.5; boundaries within this distance count as reached.
constexpr double Eps = 1e-6;
// A chain of transitions that takes no time (0-length states pointing at each other) is cut
// here for the frame instead of spinning forever.
constexpr int MaxInstantTransitions = 32;
// Passes plus transitions one layer may take in a frame (a tiny looping state and a long frame).
constexpr int MaxStepsPerFrame = 100000;

// Gives GetCurrentStateName, which returns a reference, an empty string that outlives the call.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}
}  // namespace

Animator::Animator() : binding(std::make_unique<AnimationBinding>()) {}
// Defined here because the header only forward-declares AnimationBinding, and destroying the
// unique_ptr needs the complete type.
Animator::~Animator() = default;

void Animator::DescribeFields(FieldList<Animator>& f) {
    f.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        .Field("keepStateOnDisable", &Animator::keepStateOnDisable);
}

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    controller = std::move(c);
    binding->Clear();
    // Clearing boundFor makes the next Advance bind again, even when the same controller is passed
    // in.
    boundFor = nullptr;
    ResetRuntime();
}

// Brings values and layers in line with the controller and returns false when there is none. It
// compares pointers instead of relying on SetController, because DescribeFields exposes the member
// as well. After it returns true, both vectors have the sizes of the controller's parameter and
// layer lists.
bool Animator::EnsureRuntime() const {
    if (!controller) {
        // Dropping the old state also advances the serial, so a running advance sees the change.
        // With runtimeFor null afterwards, repeated calls do nothing more.
        if (runtimeFor) {
            values.clear();
            layers.clear();
            runtimeFor = nullptr;
            ++runtimeSerial;
        }
        return false;
    }
    if (runtimeFor != controller.get()) ResetRuntime();
    return true;
}

void Animator::ResetRuntime() const {
    // Replacing the layers sets their own serials back to 0, so those cannot reveal a reset. This
    // counter can, and the advance code compares it for that reason.
    ++runtimeSerial;
    runtimeFor = controller.get();
    if (!controller) {
        values.clear();
        layers.clear();
        return;
    }
    const auto& params = controller->Parameters();
    values.assign(params.size(), ParameterValue{});
    for (size_t i = 0; i < params.size(); ++i) {
        values[i].f = params[i].defaultFloat;
        values[i].i = params[i].defaultInt;
        // Triggers start unset whatever defaultBool holds; only Bool parameters take it.
        values[i].b = params[i].kind == AnimatorParameterKind::Bool && params[i].defaultBool;
    }
    const auto& defs = controller->Layers();
    layers.assign(defs.size(), LayerState{});
    for (size_t i = 0; i < defs.size(); ++i) {
        layers[i].state = defs[i].defaultState;
        layers[i].weight = i == 0 ? 1.0f : defs[i].defaultWeight;
    }
}

// The name alone is the key, not the message, and the list outlives a controller change. A second
// problem reported under a name already in the list is therefore not logged.
void Animator::WarnOnce(std::string_view name, const std::string& message) const {
    if (std::find(warned.begin(), warned.end(), name) != warned.end()) return;
    warned.emplace_back(name);
    Log::Warning("Animator on '", GetGameObject().Name(), "': ", message);
}

// Looks up a parameter and checks its type for all the setters and getters. A non-null result
// guarantees that index is valid for values, because EnsureRuntime has just matched the sizes; on
// any failure index is -1 and the problem goes to WarnOnce.
const AnimatorParameter* Animator::Param(std::string_view name, AnimatorParameterKind kind, bool isGet,
                                         int& index) const {
    index = -1;
    if (!EnsureRuntime()) {
        WarnOnce(name, "no controller, parameter '" + std::string(name) + "' ignored");
        return nullptr;
    }
    int i = controller->FindParameter(name);
    if (i < 0) {
        WarnOnce(name, "controller " + controller->File() + " has no parameter '" + std::string(name) + "'");
        return nullptr;
    }
    const AnimatorParameter& p = controller->Parameters()[static_cast<size_t>(i)];
    // Reading a trigger as a bool tells whether it is set; every other mismatch is a mistake.
    bool triggerAsBool = isGet && kind == AnimatorParameterKind::Bool && p.kind == AnimatorParameterKind::Trigger;
    bool ok = p.kind == kind || triggerAsBool;
    if (!ok) {
        WarnOnce(name, "parameter '" + std::string(name) + "' of " + controller->File() + " has another type");
        return nullptr;
    }
    index = i;
    return &p;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i;
    if (Param(name, AnimatorParameterKind::Bool, false, i)) values[static_cast<size_t>(i)].b = value;
}

bool Animator::GetBool(std::string_view name) const {
    int i;
    return Param(name, AnimatorParameterKind::Bool, true, i) && values[static_cast<size_t>(i)].b;
}

void Animator::SetTrigger(std::string_view name) {
    int i;
    if (Param(name, AnimatorParameterKind::Trigger, false, i)) values[static_cast<size_t>(i)].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    int i;
    if (Param(name, AnimatorParameterKind::Trigger, false, i)) values[static_cast<size_t>(i)].b = false;
}

void Animator::SetFloat(std::string_view name, float value) {
    int i;
    if (Param(name, AnimatorParameterKind::Float, false, i)) values[static_cast<size_t>(i)].f = value;
}

float Animator::GetFloat(std::string_view name) const {
    int i;
    return Param(name, AnimatorParameterKind::Float, true, i) ? values[static_cast<size_t>(i)].f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    int i;
    if (Param(name, AnimatorParameterKind::Int, false, i)) values[static_cast<size_t>(i)].i = value;
}

int Animator::GetInteger(std::string_view name) const {
    int i;
    return Param(name, AnimatorParameterKind::Int, true, i) ? values[static_cast<size_t>(i)].i : 0;
}

bool Animator::HasParameter(std::string_view name) const { return controller && controller->FindParameter(name) >= 0; }

int Animator::LayerCount() const { return EnsureRuntime() ? static_cast<int>(layers.size()) : 0; }

int Animator::GetLayerIndex(std::string_view name) const { return controller ? controller->FindLayer(name) : -1; }

// Must pass before layers is indexed. EnsureRuntime runs first so that the range is checked
// against the current controller.
bool Animator::LayerIndexOk(int layer) const {
    if (EnsureRuntime() && layer >= 0 && layer < static_cast<int>(layers.size())) return true;
    std::string key = "layer " + std::to_string(layer);
    WarnOnce(key, "no " + key + (controller ? " in " + controller->File() : std::string(" (no controller)")));
    return false;
}

float Animator::GetLayerWeight(int layer) const {
    return LayerIndexOk(layer) ? layers[static_cast<size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!LayerIndexOk(layer) || layer == 0) return;
    layers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// The reference points into the controller's own data, so a caller that keeps the name across a
// controller change should copy it.
const std::string& Animator::GetCurrentStateName(int layer) const {
    if (!LayerIndexOk(layer)) return EmptyName();
    const LayerState& ls = layers[static_cast<size_t>(layer)];
    return controller->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(ls.state)].name;
}

// The index check matters here: a bad layer yields the empty name, which would otherwise match an
// empty stateName.
bool Animator::IsInState(int layer, std::string_view stateName) const {
    return LayerIndexOk(layer) && GetCurrentStateName(layer) == stateName;
}

// Expects a checked layer index. For a looping state of 0.8 s with 3 completed passes and 0.2 s
// into the current one, the result is 3 + 0.25 = 3.25.
float Animator::NormalizedTime(int layer) const {
    const LayerState& ls = layers[static_cast<size_t>(layer)];
    const AnimatorState& st = controller->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(ls.state)];
    if (st.length <= 0) return 1.0f;
    double pass = std::min(ls.time / st.length, 1.0);
    return static_cast<float>(st.loop ? ls.loops + pass : pass);
}

float Animator::GetNormalizedTime(int layer) const {
    return LayerIndexOk(layer) ? NormalizedTime(layer) : 0.0f;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!EnsureRuntime()) {
        WarnOnce(stateName, "no controller to play '" + std::string(stateName) + "'");
        return;
    }
    int state = -1;
    // The loop stops at the first layer with a match and stores that layer in the argument, which
    // the code below then uses. Any other negative layer falls through to LayerIndexOk and is
    // refused there.
    if (layer == -1) {
        for (int l = 0; l < static_cast<int>(layers.size()) && state < 0; ++l)
            if ((state = controller->FindState(l, stateName)) >= 0) layer = l;
    } else if (LayerIndexOk(layer)) {
        state = controller->FindState(layer, stateName);
    } else {
        return;
    }
    if (state < 0) {
        WarnOnce(stateName, "no state '" + std::string(stateName) + "' in " + controller->File());
        return;
    }
    const AnimatorState& st = controller->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    LayerState& ls = layers[static_cast<size_t>(layer)];
    ls.state = state;
    ls.loops = 0;
    // A normalised 0.25 in a 2 s state becomes 0.5 s; values outside 0 to 1 are clamped.
    ls.time = std::clamp(static_cast<double>(normalizedTime), 0.0, 1.0) * st.length;
    ls.fresh = true;
    ls.unplayed = true;
    // Tells an AdvanceLayer or FireEvents running on this layer that its position is stale. A
    // handler of a lower layer may also Play on a higher one, which then starts from the new state
    // when its turn comes in the same frame.
    ++ls.serial;
}

void Animator::Rebind() {
    // The order matters: the old values go back while the old binding still knows its targets, and
    // only then does Bind run, so that it starts from unanimated values.
    binding->RestoreRest();
    binding->Clear();
    boundFor = nullptr;
    ResetRuntime();
    if (controller && IsAlive()) {
        binding->Bind(*controller, GetGameObject());
        boundFor = controller.get();
    }
}

void Animator::OnEnable() { AnimationSystem::Add(this); }

void Animator::OnDisable() {
    AnimationSystem::Remove(this);
    // Resetting at disable instead of at enable is what lets parameters and Play calls made in
    // between survive.
    if (!keepStateOnDisable && controller) ResetRuntime();
}

// All conditions must hold, and an empty list holds, which is how a transition with only an exit
// time passes. The parameter indices need no check because the parser resolved them by name.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const ParameterValue& v = values[static_cast<size_t>(c.parameter)];
        bool isInt = controller->Parameters()[static_cast<size_t>(c.parameter)].kind == AnimatorParameterKind::Int;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::True:
            case AnimatorConditionMode::TriggerSet: holds = v.b; break;
            case AnimatorConditionMode::False: holds = !v.b; break;
            case AnimatorConditionMode::Greater: holds = isInt ? v.i > c.intThreshold : v.f > c.threshold; break;
            case AnimatorConditionMode::Less: holds = isInt ? v.i < c.intThreshold : v.f < c.threshold; break;
            case AnimatorConditionMode::Equals: holds = v.i == c.intThreshold; break;
            case AnimatorConditionMode::NotEquals: holds = v.i != c.intThreshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

namespace {
// Where, in seconds of the current pass, a transition's exit time lies (may be before the pass
// start: already reached; may be past the pass end: not in this pass).
double ExitPoint(const AnimatorTransition& t, const AnimatorState& st, int loops) {
    double e = t.exitTime;
    // A non-looping state has no later pass, so an exit time of 1.5 counts as 1, its end.
    if (!st.loop) return std::min(e, 1.0) * st.length;
    // Below 1 the exit point comes round in every pass, whatever the loop count.
    if (e < 1) return e * st.length;
    // From 1 upwards the exit time counts total passes. With exit time 2.5 and length 2 s, the
    // point is 5 s in the first pass (out of reach), 1 s in the third, and -1 s in the fourth,
    // which counts as reached.
    return (e - loops) * st.length;
}
}  // namespace

// A state without length has no time to wait for, so its exit time is treated as reached at once.
bool Animator::ExitReached(const AnimatorTransition& t, const AnimatorState& st, const LayerState& ls) {
    if (!t.hasExitTime || st.length <= 0) return true;
    return ls.time >= ExitPoint(t, st, ls.loops) - Eps;
}

// Takes at most one transition and returns whether it did. Any State transitions come before the
// state's own, each list in its stored order, so the first that can fire wins.
bool Animator::TryTransition(int layer) {
    const AnimatorLayer& def = controller->Layers()[static_cast<size_t>(layer)];
    LayerState& ls = layers[static_cast<size_t>(layer)];
    const AnimatorState& current = def.states[static_cast<size_t>(ls.state)];
    auto fire = [&](int index) {
        const AnimatorTransition& t = def.transitions[static_cast<size_t>(index)];
        // Re-entering a state that has not played yet would repeat within the frame without end.
        if (t.to == ls.state && (ls.unplayed || (t.from == -1 && !t.canTransitionToSelf))) return false;
        if (!ConditionsHold(t) || !ExitReached(t, current, ls)) return false;
        // Triggers are used up only once the transition is certain to fire, so a failed condition
        // or a pending exit time leaves them set for later checks.
        for (const AnimatorCondition& c : t.conditions)
            if (c.mode == AnimatorConditionMode::TriggerSet) values[static_cast<size_t>(c.parameter)].b = false;
        ls.state = t.to;
        ls.loops = 0;
        ls.time = 0;
        ls.fresh = true;
        ls.unplayed = true;
        return true;
    };
    for (int index : def.anyStateTransitions)
        if (fire(index)) return true;
    for (int index : current.transitions)
        if (fire(index)) return true;
    return false;
}

// The enabled check is needed besides the serial, because with keepStateOnDisable a disable does
// not reset the runtime.
bool Animator::StillRunning(unsigned serial) const {
    return IsAlive() && IsActiveAndEnabled() && serial == runtimeSerial && runtimeFor == controller.get();
}

// Fires the state's events in (from, to], or [from, to] for a pass start. Returns false when a
// handler stopped this animator (disabled, destroyed, new controller); a Play by a handler ends
// the walk, the caller notices the layer's serial.
bool Animator::FireEvents(int layer, double from, double to, bool includeFrom) {
    size_t li = static_cast<size_t>(layer);
    int state = layers[li].state;
    unsigned serial = runtimeSerial;
    unsigned playSerial = layers[li].serial;
    const auto& events = controller->Layers()[li].states[static_cast<size_t>(state)].events;
    for (const AnimationEvent& e : events) {
        // The lower end is left out because the previous step already covered it. With steps 0 to
        // 0.2 and 0.2 to 0.4, an event at 0.2 fires in the first step only.
        bool afterFrom = includeFrom ? e.time >= from - Eps : e.time > from + Eps;
        bool inside = afterFrom && e.time <= to + Eps;
        if (!inside) continue;
        // Read again for each event, since an earlier handler may have changed the layer's weight.
        if (layer > 0 && layers[li].weight <= 0) continue;
        if (!GetGameObject().SendMessage(e.method))
            WarnOnce(e.method, "no component has the event method '" + e.method + "' (state '" +
                                   controller->Layers()[li].states[static_cast<size_t>(state)].name + "' of " +
                                   controller->File() + ")");
        // Comes before anything else touches layers, which a handler may have caused to be rebuilt
        // or emptied.
        if (!StillRunning(serial)) return false;
        if (layers[li].serial != playSerial) return true;
    }
    return true;
}

// Plays one layer for dt seconds of animator time. Returns false when the animator stopped.
bool Animator::AdvanceLayer(int layer, double dt) {
    // Each turn of the loop fires pending start events, tries a transition, wraps a finished pass,
    // or moves time to the next boundary. For a 0.5 s state with an exit at its end and dt 0.8,
    // time stops at 0.5, the transition fires on the next turn, and the new state plays the
    // remaining 0.3 s.
    size_t li = static_cast<size_t>(layer);
    const AnimatorLayer& def = controller->Layers()[li];
    unsigned serial = runtimeSerial;
    unsigned playSerial = layers[li].serial;
    double remaining = dt;
    int instant = 0;
    for (int steps = 0;; ++steps) {
        if (steps >= MaxStepsPerFrame) {
            WarnOnce("steps", "layer '" + def.name + "' of " + controller->File() + " took too many steps in a frame");
            return true;
        }
        LayerState& ls = layers[li];
        if (ls.fresh) {
            ls.fresh = false;
            if (!FireEvents(layer, ls.time, ls.time, true)) return false;
            if (layers[li].serial != playSerial) return true;
        }
        // Tried before the pass wraps, so an exit time of exactly 1 on a looping state is seen at
        // the end of the first pass.
        if (TryTransition(layer)) {
            if (++instant > MaxInstantTransitions) {
                WarnOnce("chain", "layer '" + def.name + "' of " + controller->File() +
                                      " keeps changing state without time passing; stopped for this frame");
                return true;
            }
            continue;
        }
        const AnimatorState& st = def.states[static_cast<size_t>(ls.state)];
        // With no length or a speed of 0 time cannot move, so the layer rests here; transitions
        // were still tried above.
        if (st.length <= 0 || st.speed <= 0) return true;
        if (ls.time >= st.length - Eps) {
            if (!st.loop) return true;
            ++ls.loops;
            ls.time = 0;
            ls.fresh = true;
            continue;
        }
        if (remaining <= 0) return true;
        // The next point where a transition may become possible, or the pass end.
        double boundary = st.length;
        auto consider = [&](int index) {
            const AnimatorTransition& t = def.transitions[static_cast<size_t>(index)];
            if (!t.hasExitTime) return;
            double x = ExitPoint(t, st, ls.loops);
            // Points at or behind the current time are skipped. They were checked in this turn
            // already, and stopping there again would bring the loop no further.
            if (x > ls.time + Eps && x < boundary) boundary = x;
        };
        for (int index : def.anyStateTransitions) consider(index);
        for (int index : st.transitions) consider(index);
        double from = ls.time;
        double available = remaining * st.speed;
        bool atBoundary = from + available >= boundary - Eps;
        if (atBoundary) {
            ls.time = boundary;
            // Converts the state time used back to animator time. At speed 2, with 1 s to the
            // boundary and 0.8 s remaining, 0.5 s is spent and 0.3 s is left. The lower bound of 0
            // absorbs the small overshoot that Eps allows.
            remaining = std::max(0.0, remaining - (boundary - from) / st.speed);
        } else {
            ls.time = from + available;
            remaining = 0;
        }
        // Time has passed, so the limit on transitions that take no time starts over.
        instant = 0;
        ls.unplayed = false;
        if (!FireEvents(layer, from, ls.time, false)) return false;
        // A Play by a handler ends this layer's frame; the new state does not receive the unused
        // time.
        if (layers[li].serial != playSerial || serial != runtimeSerial) return true;
        // Mid-pass with the frame used up: the next frame's first check sees what changed since.
        if (!atBoundary) return true;
    }
}

// Samples each layer's current state and adds it in layer order, lower layers first. Apply runs
// even if no track contributed.
void Animator::EvaluateTracks() {
    binding->BeginFrame();
    const auto& defs = controller->Layers();
    for (size_t li = 0; li < layers.size(); ++li) {
        const LayerState& ls = layers[li];
        float weight = li == 0 ? 1.0f : ls.weight;
        if (weight <= 0) continue;
        const AnimatorState& st = defs[li].states[static_cast<size_t>(ls.state)];
        // A state without length is sampled at 1, which gives the last key of its tracks.
        float t = st.length > 0 ? static_cast<float>(std::clamp(ls.time / st.length, 0.0, 1.0)) : 1.0f;
        for (const AnimationTrack& track : st.tracks) {
            float v[4];
            track.Sample(t, v);
            binding->Accumulate(track.channel, v, weight);
        }
    }
    binding->Apply();
}

// A dt of 0 does not skip the layers: start events still fire and transitions are still taken
// while time stands still. If a handler stops the animator or resets its runtime, the method
// returns without writing tracks for that frame.
void Animator::Advance(float scaledDeltaTime, float unscaledDeltaTime) {
    if (!IsActiveAndEnabled() || !EnsureRuntime()) return;
    // Held for the whole advance: an event handler may replace the controller.
    std::shared_ptr<AnimatorController> keep = controller;
    // Binding comes before any layer advances, so a handler's changes in this first advance are
    // not yet part of what Bind sees.
    if (boundFor != controller.get()) {
        binding->Bind(*controller, GetGameObject());
        boundFor = controller.get();
    }
    float frame = updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : scaledDeltaTime;
    double dt = static_cast<double>(frame) * std::max(speed, 0.0f);
    unsigned serial = runtimeSerial;
    for (size_t li = 0; li < layers.size(); ++li)
        if (!AdvanceLayer(static_cast<int>(li), dt) || serial != runtimeSerial) return;
    if (!StillRunning(serial)) return;
    EvaluateTracks();
}

}  // namespace Engine
