/*
 * Holds the lookups and track sampling of an animator controller and the parser that builds one
 * from JSON. LoadResource finds and reads the file, Parse runs AnimatorControllerParser over the
 * document, and the result is either a complete controller or null with a list of errors. Names
 * are resolved to indices while parsing, so what is referred to must be read first: parameters
 * before layers, and a layer's states before its default state and transitions. Most checks report
 * and carry on, so one load can list many problems.
 */
#include "engine/Animation/AnimatorController.h"

#include <algorithm>
#include <initializer_list>

#include "engine/Content/ContentLoader.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Content/LoadContext.h"
#include "engine/Core/Log.h"
#include "engine/Resources/Resources.h"

namespace Engine {

namespace {
// Reserved in both directions: State refuses it as a state name, and StateRef turns it into -1 for
// a transition's source.
constexpr const char* AnyStateName = "Any State";

const char* KindName(AnimatorParameterKind k) {
    switch (k) {
        case AnimatorParameterKind::Bool: return "bool";
        case AnimatorParameterKind::Trigger: return "trigger";
        case AnimatorParameterKind::Float: return "float";
        case AnimatorParameterKind::Int: return "int";
    }
    return "?";
}

// Builds the key path shown in errors: base "layers[0]", key "states" and index 2 give
// "layers[0].states[2]". An empty base, meaning the document itself, adds no leading dot.
std::string Indexed(const std::string& base, const char* key, size_t i) {
    return base + (base.empty() ? "" : ".") + key + "[" + std::to_string(i) + "]";
}
std::string Member(const std::string& base, const char* key) { return base + (base.empty() ? "" : ".") + key; }
}  // namespace

// Needs at least one key, in non-decreasing time order; Track in the parser sees to both. Times
// outside the keys hold the first or last value.
void AnimationTrack::Sample(float t, float out[4]) const {
    const AnimationKey* first = &keys.front();
    const AnimationKey* last = &keys.back();
    const AnimationKey* pick = nullptr;
    if (t <= first->time) pick = first;
    else if (t >= last->time) pick = last;
    // A stepped track keeps the value of the latest key at or before t, and among keys with equal
    // times the last one wins.
    if (!pick && stepped) {
        pick = first;
        for (const AnimationKey& k : keys)
            if (k.time <= t) pick = &k;
    }
    if (pick) {
        std::copy(pick->value, pick->value + 4, out);
        return;
    }
    // Finds the first key at or after t and blends from the one before it. With keys at 0.2 (value
    // 10) and 0.6 (value 30), t = 0.3 gives f = 0.25 and a value of 15.
    size_t i = 1;
    while (i + 1 < keys.size() && keys[i].time < t) ++i;
    const AnimationKey& a = keys[i - 1];
    const AnimationKey& b = keys[i];
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.0f;
    // Each component is blended on its own, with no wrap-around: a rotation component going from
    // 350 to 10 passes through 180.
    for (int c = 0; c < 4; ++c) out[c] = a.value[c] + (b.value[c] - a.value[c]) * f;
}

// The position returned is also what AnimatorCondition::parameter stores and what Animator uses to
// index its values, so parameters must not be reordered after parsing.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

// An out-of-range layer gives -1, the same as an unknown name, so a caller that wants to tell them
// apart has to check the layer itself.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Reads a controller document into an AnimatorController, reporting every problem with the path
// of the offending key so an author can find it without reading the loader.
class AnimatorControllerParser {
public:
    AnimatorControllerParser(AnimatorController& c, LoadContext& ctx) : c(c), ctx(ctx) {}

    // A bad entry does not stop its siblings from being read, but a wrong container ends the run,
    // as there is nothing to walk.
    void Run(const Json& doc) {
        if (!Object(doc, "", {"parameters", "layers"})) return;
        // Parameters come first because conditions inside the layers look them up by name.
        if (doc.contains("parameters")) {
            const Json& ps = doc["parameters"];
            if (!At("parameters", ps.is_array(), "expected an array")) return;
            for (size_t i = 0; i < ps.size(); ++i) Parameter(ps[i], Indexed("", "parameters", i));
        }
        if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty()) {
            At("layers", false, "expected an array of at least one layer");
            return;
        }
        const Json& ls = doc["layers"];
        for (size_t i = 0; i < ls.size(); ++i) Layer(ls[i], Indexed("", "layers", i), i);
    }

private:
    AnimatorController& c;
    LoadContext& ctx;

    // Returns ok unchanged, so a call can guard a step or, with its result ignored, just record a
    // problem and let parsing go on. The field is cleared afterwards so that it does not stick to
    // a later error.
    bool At(const std::string& where, bool ok, const std::string& message) {
        if (!ok) {
            ctx.field = where;
            ctx.Error(message);
            ctx.field.clear();
        }
        return ok;
    }

    // Only a non-object returns false. Unknown keys are reported, yet the known ones are still
    // read, which brings their errors to light in the same run.
    bool Object(const Json& j, const std::string& where, std::initializer_list<const char*> allowed) {
        if (!j.is_object()) {
            At(where.empty() ? "(document)" : where, false, "expected an object");
            return false;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
            At(where.empty() ? it.key() : where, known, "unknown key '" + it.key() + "'");
        }
        return true;
    }

    // An absent optional key returns true and leaves out untouched. A required string must be
    // present and not empty; an optional one may be empty.
    bool String(const Json& j, const char* key, const std::string& where, std::string& out, bool required) {
        if (!j.contains(key)) return At(Member(where, key), !required, "missing");
        const Json& v = j[key];
        if (!At(Member(where, key), v.is_string(), "expected a string")) return false;
        out = v.get<std::string>();
        return At(Member(where, key), !required || !out.empty(), "must not be empty");
    }

    // An absent key counts as success and keeps the default already in out. Callers for whom the
    // key is mandatory have to test for its presence themselves.
    bool Number(const Json& j, const char* key, const std::string& where, float& out) {
        if (!j.contains(key)) return true;
        if (!At(Member(where, key), j[key].is_number(), "expected a number")) return false;
        out = j[key].get<float>();
        return true;
    }

    bool Boolean(const Json& j, const char* key, const std::string& where, bool& out) {
        if (!j.contains(key)) return true;
        if (!At(Member(where, key), j[key].is_boolean(), "expected true or false")) return false;
        out = j[key].get<bool>();
        return true;
    }

    void Parameter(const Json& j, const std::string& where) {
        if (!Object(j, where, {"name", "type", "default"})) return;
        AnimatorParameter p;
        if (!String(j, "name", where, p.name, true)) return;
        // Only reported here; the parameter is still added, so the rest of the document can be
        // checked against it.
        At(Member(where, "name"), c.FindParameter(p.name) < 0, "parameter '" + p.name + "' is declared twice");
        std::string type;
        if (!String(j, "type", where, type, true)) return;
        if (type == "bool") p.kind = AnimatorParameterKind::Bool;
        else if (type == "trigger") p.kind = AnimatorParameterKind::Trigger;
        else if (type == "float") p.kind = AnimatorParameterKind::Float;
        else if (type == "int") p.kind = AnimatorParameterKind::Int;
        else {
            At(Member(where, "type"), false, "unknown type '" + type + "' (bool, trigger, float or int)");
            return;
        }
        if (j.contains("default")) {
            const Json& d = j["default"];
            std::string at = Member(where, "default");
            switch (p.kind) {
                case AnimatorParameterKind::Bool:
                    if (At(at, d.is_boolean(), "expected true or false")) p.defaultBool = d.get<bool>();
                    break;
                case AnimatorParameterKind::Trigger:
                    At(at, false, "a trigger has no default (it starts unset)");
                    break;
                case AnimatorParameterKind::Float:
                    if (At(at, d.is_number(), "expected a number")) p.defaultFloat = d.get<float>();
                    break;
                case AnimatorParameterKind::Int:
                    // A number written with a decimal point, such as 2.0, is refused, since the
                    // JSON library stores it as a float.
                    if (At(at, d.is_number_integer(), "expected an integer")) p.defaultInt = d.get<int>();
                    break;
            }
        }
        c.parameters.push_back(std::move(p));
    }

    // Builds the layer locally and appends it at the end, so FindLayer in the duplicate check sees
    // only earlier layers.
    void Layer(const Json& j, const std::string& where, size_t index) {
        if (!Object(j, where, {"name", "weight", "defaultState", "states", "transitions"})) return;
        AnimatorLayer layer;
        if (!String(j, "name", where, layer.name, true)) return;
        At(Member(where, "name"), c.FindLayer(layer.name) < 0, "layer '" + layer.name + "' is declared twice");
        if (Number(j, "weight", where, layer.defaultWeight))
            At(Member(where, "weight"), layer.defaultWeight >= 0 && layer.defaultWeight <= 1, "must be in [0, 1]");
        // The base layer is at full weight whatever was authored, matching Animator::ResetRuntime.
        // The authored value has still been range-checked above.
        if (index == 0) layer.defaultWeight = 1;
        if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
            At(Member(where, "states"), false, "expected an array of at least one state");
            return;
        }
        const Json& ss = j["states"];
        // All states must exist before the default state and the transitions are read, because
        // both refer to states by name, including states further down the list.
        for (size_t i = 0; i < ss.size(); ++i) State(ss[i], Indexed(where, "states", i), layer);
        std::string def;
        // Without a default state, or with an empty name, the layer keeps the initial defaultState
        // index.
        if (String(j, "defaultState", where, def, false) && !def.empty()) {
            auto it = std::find_if(layer.states.begin(), layer.states.end(), [&](auto& s) { return s.name == def; });
            if (At(Member(where, "defaultState"), it != layer.states.end(), "no state named '" + def + "'"))
                layer.defaultState = static_cast<int>(it - layer.states.begin());
        }
        if (j.contains("transitions")) {
            const Json& ts = j["transitions"];
            if (At(Member(where, "transitions"), ts.is_array(), "expected an array"))
                for (size_t i = 0; i < ts.size(); ++i) Transition(ts[i], Indexed(where, "transitions", i), layer);
        }
        c.layers.push_back(std::move(layer));
    }

    // Reads length before events, because Event checks its time against it.
    void State(const Json& j, const std::string& where, AnimatorLayer& layer) {
        if (!Object(j, where, {"name", "length", "loop", "speed", "tracks", "events"})) return;
        AnimatorState s;
        if (!String(j, "name", where, s.name, true)) return;
        bool unique = std::none_of(layer.states.begin(), layer.states.end(), [&](auto& o) { return o.name == s.name; });
        At(Member(where, "name"), unique, "state '" + s.name + "' is declared twice in the layer");
        At(Member(where, "name"), s.name != AnyStateName, "'Any State' is reserved for transitions");
        if (Number(j, "length", where, s.length)) At(Member(where, "length"), s.length >= 0, "must not be negative");
        // A speed of 0 is allowed: the state then holds its position, and Animator still tries its
        // transitions.
        if (Number(j, "speed", where, s.speed)) At(Member(where, "speed"), s.speed >= 0, "must not be negative");
        Boolean(j, "loop", where, s.loop);
        // Animator stops at a state without length before it reaches the wrap, so such a state
        // could never complete a pass.
        At(Member(where, "loop"), !s.loop || s.length > 0, "a looping state needs a length above 0");
        if (j.contains("tracks")) {
            const Json& ts = j["tracks"];
            if (At(Member(where, "tracks"), ts.is_array(), "expected an array"))
                for (size_t i = 0; i < ts.size(); ++i) Track(ts[i], Indexed(where, "tracks", i), s);
        }
        if (j.contains("events")) {
            const Json& es = j["events"];
            if (At(Member(where, "events"), es.is_array(), "expected an array"))
                for (size_t i = 0; i < es.size(); ++i) Event(es[i], Indexed(where, "events", i), s);
            // FireEvents walks this list front to back, so the order here is the order of firing.
            // The stable sort keeps events with equal times as they were authored.
            std::stable_sort(s.events.begin(), s.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
        }
        layer.states.push_back(std::move(s));
    }

    void Event(const Json& j, const std::string& where, AnimatorState& s) {
        if (!Object(j, where, {"time", "method"})) return;
        AnimationEvent e;
        // Number accepts an absent key, so presence is tested separately.
        if (!At(Member(where, "time"), j.contains("time"), "missing")) return;
        if (!Number(j, "time", where, e.time)) return;
        if (!String(j, "method", where, e.method, true)) return;
        // Event times are seconds within the state, unlike key times, which run from 0 to 1.
        // Halfway through a 2 s state is 1.0 for an event but 0.5 for a key.
        At(Member(where, "time"), e.time >= 0 && e.time <= s.length,
           "event time " + std::to_string(e.time) + " is outside the state's length " + std::to_string(s.length));
        s.events.push_back(std::move(e));
    }

    // Reads one track: its target becomes a channel index shared by the whole controller, and its
    // keys are collected in time order.
    void Track(const Json& j, const std::string& where, AnimatorState& s) {
        if (!Object(j, where, {"path", "property", "name", "keys"})) return;
        AnimationChannel ch;
        String(j, "path", where, ch.path, false);
        std::string prop;
        if (!String(j, "property", where, prop, true)) return;
        if (prop == "position") ch.property = AnimatedProperty::Position;
        else if (prop == "rotation") ch.property = AnimatedProperty::Rotation;
        else if (prop == "scale") ch.property = AnimatedProperty::Scale;
        else if (prop == "active") ch.property = AnimatedProperty::Active;
        else if (prop == "color") ch.property = AnimatedProperty::Color;
        else if (prop == "float") ch.property = AnimatedProperty::Float;
        else {
            At(Member(where, "property"), false,
               "unknown property '" + prop + "' (position, rotation, scale, active, color or float)");
            return;
        }
        // The name picks out which float is meant, so it is required for float tracks and refused
        // for the others.
        if (ch.property == AnimatedProperty::Float) {
            if (!String(j, "name", where, ch.floatName, true)) return;
        } else {
            At(Member(where, "name"), !j.contains("name"), "only float tracks have a name");
        }
        AnimationTrack track;
        track.channel = Channel(ch);
        // An on/off value has nothing between its keys, so active tracks jump instead of blending.
        track.stepped = ch.property == AnimatedProperty::Active;
        if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
            At(Member(where, "keys"), false, "expected an array of at least one key");
            return;
        }
        const Json& ks = j["keys"];
        for (size_t i = 0; i < ks.size(); ++i) {
            std::string at = Indexed(where, "keys", i);
            AnimationKey key;
            // A bad key is skipped, not fatal, so that problems in later keys are reported too.
            if (!Object(ks[i], at, {"time", "value"})) continue;
            if (!At(Member(at, "time"), ks[i].contains("time"), "missing")) continue;
            if (!Number(ks[i], "time", at, key.time)) continue;
            At(Member(at, "time"), key.time >= 0 && key.time <= 1, "must be in [0, 1] (normalised state time)");
            // Equal times are allowed; two keys at 0.5 make the value jump there.
            At(Member(at, "time"), track.keys.empty() || key.time >= track.keys.back().time,
               "keys must not go back in time");
            if (!At(Member(at, "value"), ks[i].contains("value"), "missing")) continue;
            Value(ks[i]["value"], Member(at, "value"), ch.property, key);
            track.keys.push_back(key);
        }
        // The list is empty here if every key was refused. Leaving the track out keeps the rule
        // that Sample always has a first key.
        if (!track.keys.empty()) s.tracks.push_back(std::move(track));
    }

    void Value(const Json& v, const std::string& where, AnimatedProperty property, AnimationKey& key) {
        // The field is set directly instead of through At, because the codecs receive ctx and not
        // the path. It has to stay set until they return.
        ctx.field = where;
        switch (property) {
            case AnimatedProperty::Position:
            case AnimatedProperty::Rotation:
            case AnimatedProperty::Scale: {
                Vector3 p;
                // The shape is checked before the codec runs, so a vector must list exactly three
                // elements.
                if (!v.is_array() || v.size() != 3) ctx.Error("expected [x, y, z]");
                else JsonCodec<Vector3>::Read(p, v, ctx);
                key.value[0] = p.x;
                key.value[1] = p.y;
                key.value[2] = p.z;
                break;
            }
            case AnimatedProperty::Active:
                // Stored as 1 or 0 in the first component, so every property fits the same four
                // floats.
                if (v.is_boolean()) key.value[0] = v.get<bool>() ? 1.0f : 0.0f;
                else ctx.Error("expected true or false");
                break;
            case AnimatedProperty::Color: {
                Color col;
                JsonCodec<Color>::Read(col, v, ctx);
                key.value[0] = col.r;
                key.value[1] = col.g;
                key.value[2] = col.b;
                key.value[3] = col.a;
                break;
            }
            case AnimatedProperty::Float:
                if (v.is_number()) key.value[0] = v.get<float>();
                else ctx.Error("expected a number");
                break;
        }
        ctx.field.clear();
    }

    // Returns the index of an equal channel or appends a new one. Tracks in different states and
    // layers that drive the same target thus share an index, which Animator passes to the binding
    // to accumulate them. The float name is part of the comparison, so two floats on one path stay
    // separate.
    int Channel(const AnimationChannel& ch) {
        for (size_t i = 0; i < c.channels.size(); ++i) {
            const auto& o = c.channels[i];
            if (o.path == ch.path && o.property == ch.property && o.floatName == ch.floatName)
                return static_cast<int>(i);
        }
        c.channels.push_back(ch);
        return static_cast<int>(c.channels.size() - 1);
    }

    // Returns a state index, -1 for Any State where that is allowed, or -2 after reporting an
    // error. The separate -2 keeps a failed lookup from passing as Any State.
    int StateRef(const Json& j, const char* key, const std::string& where, const AnimatorLayer& layer, bool allowAny) {
        std::string name;
        if (!String(j, key, where, name, true)) return -2;
        if (allowAny && name == AnyStateName) return -1;
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == name) return static_cast<int>(i);
        At(Member(where, key), false, "no state named '" + name + "' in layer '" + layer.name + "'");
        return -2;
    }

    // Reads every key before giving up on a bad source or target, so that all problems of the
    // transition are reported together.
    void Transition(const Json& j, const std::string& where, AnimatorLayer& layer) {
        if (!Object(j, where, {"from", "to", "conditions", "hasExitTime", "exitTime", "canTransitionToSelf"})) return;
        AnimatorTransition t;
        int from = StateRef(j, "from", where, layer, true);
        int to = StateRef(j, "to", where, layer, false);
        Boolean(j, "hasExitTime", where, t.hasExitTime);
        if (Number(j, "exitTime", where, t.exitTime))
            At(Member(where, "exitTime"), t.exitTime >= 0, "must not be negative");
        // An exit time without the flag would have no effect in Animator, so it is reported
        // instead of being silently ignored.
        At(Member(where, "exitTime"), t.hasExitTime || !j.contains("exitTime"), "needs \"hasExitTime\": true");
        Boolean(j, "canTransitionToSelf", where, t.canTransitionToSelf);
        At(Member(where, "canTransitionToSelf"), from == -1 || !j.contains("canTransitionToSelf"),
           "only Any State transitions have this flag");
        if (j.contains("conditions")) {
            const Json& cs = j["conditions"];
            if (At(Member(where, "conditions"), cs.is_array(), "expected an array"))
                for (size_t i = 0; i < cs.size(); ++i) Condition(cs[i], Indexed(where, "conditions", i), t);
        }
        // Conditions that were written but refused also count, so a transition with one broken
        // condition does not get a second, misleading error.
        bool sound = t.hasExitTime || !t.conditions.empty() || (j.contains("conditions") && !j["conditions"].empty());
        At(where, sound, "a transition needs conditions or an exit time");
        if (from < -1 || to < 0) return;
        t.from = from;
        t.to = to;
        // Taken before the push_back below, so it is the position the transition will have.
        // Indices are appended in authored order, and TryTransition walks them in that order, so
        // earlier entries take priority.
        int index = static_cast<int>(layer.transitions.size());
        if (from == -1) layer.anyStateTransitions.push_back(index);
        else layer.states[static_cast<size_t>(from)].transitions.push_back(index);
        layer.transitions.push_back(std::move(t));
    }

    // A condition names one parameter and at most one operator, and the parameter's type decides
    // which operators are allowed. It is added only if everything fits.
    void Condition(const Json& j, const std::string& where, AnimatorTransition& t) {
        if (!Object(j, where, {"parameter", "is", "greater", "less", "equals", "notEquals"})) return;
        std::string name;
        if (!String(j, "parameter", where, name, true)) return;
        int p = c.FindParameter(name);
        if (!At(Member(where, "parameter"), p >= 0, "no parameter named '" + name + "'")) return;
        const AnimatorParameter& param = c.parameters[static_cast<size_t>(p)];
        AnimatorCondition cond;
        cond.parameter = p;
        const char* ops[] = {"is", "greater", "less", "equals", "notEquals"};
        int count = 0;
        const char* op = nullptr;
        for (const char* o : ops)
            if (j.contains(o)) {
                ++count;
                op = o;
            }
        std::string kind = KindName(param.kind);
        if (!At(where, count <= 1, "a condition tests one thing")) return;
        switch (param.kind) {
            case AnimatorParameterKind::Bool: {
                // Without "is" the condition tests for true, so naming just the parameter is
                // enough.
                bool is = true;
                if (!At(where, !op || std::string_view(op) == "is", "a bool condition uses \"is\"")) return;
                if (!Boolean(j, "is", where, is)) return;
                cond.mode = is ? AnimatorConditionMode::True : AnimatorConditionMode::False;
                break;
            }
            case AnimatorParameterKind::Trigger:
                if (!At(where, !op, "a trigger condition only names the trigger")) return;
                cond.mode = AnimatorConditionMode::TriggerSet;
                break;
            case AnimatorParameterKind::Float: {
                // Floats have no equality test here, only the two comparisons.
                bool ok = op && (std::string_view(op) == "greater" || std::string_view(op) == "less");
                if (!At(where, ok, "a float condition uses \"greater\" or \"less\"")) return;
                if (!Number(j, op, where, cond.threshold)) return;
                bool greater = std::string_view(op) == "greater";
                cond.mode = greater ? AnimatorConditionMode::Greater : AnimatorConditionMode::Less;
                break;
            }
            case AnimatorParameterKind::Int: {
                // This check also makes sure that op is not null before it is used as a key below.
                if (!At(where, op && std::string_view(op) != "is",
                        "an int condition uses \"greater\", \"less\", \"equals\" or \"notEquals\""))
                    return;
                if (!At(Member(where, op), j[op].is_number_integer(), "expected an integer")) return;
                cond.intThreshold = j[op].get<int>();
                std::string_view o = op;
                cond.mode = o == "greater" ? AnimatorConditionMode::Greater
                          : o == "less"    ? AnimatorConditionMode::Less
                          : o == "equals"  ? AnimatorConditionMode::Equals
                                           : AnimatorConditionMode::NotEquals;
                break;
            }
        }
        t.conditions.push_back(cond);
    }
};

// Problems are appended to errors, keeping what the caller already had there. A single one is
// enough to return null, so no partly read controller reaches an Animator.
std::shared_ptr<AnimatorController> AnimatorController::Parse(const Json& doc, const std::string& file,
                                                              std::vector<std::string>& errors) {
    auto c = std::make_shared<AnimatorController>();
    c->file = file;
    LoadContext ctx;
    ctx.file = file;
    AnimatorControllerParser(*c, ctx).Run(doc);
    if (!ctx.Ok()) {
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
        return nullptr;
    }
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadResource(const std::string& resourcePath) {
    std::string file = Resources::Locate(resourcePath, {".json"});
    if (file.empty()) {
        Log::Error("animator controller '", resourcePath, "' not found under ", Resources::Root());
        return nullptr;
    }
    Json doc = ContentLoader::ReadFile(file);
    // A discarded value is the JSON library's mark for text that failed to parse, so there is no
    // document to walk.
    if (doc.is_discarded()) return nullptr;
    std::vector<std::string> errors;
    auto c = Parse(doc, file, errors);
    for (const std::string& e : errors) Log::Error("animator controller ", e);
    // Records the path that was asked for, not the located file; the latter is kept separately as
    // file and appears in messages.
    if (c) c->SetResourcePath(resourcePath);
    return c;
}

}  // namespace Engine
