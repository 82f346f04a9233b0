#pragma once
// An animator controller: the parameters, layers, states, transitions, tracks and events an
// Animator plays. Loaded from a JSON file by resource path ("Animations/Fader" reads
// Resources/Animations/Fader.json) and shared, read-only, by every animator that uses it.
//
// Sections: the file format; the data model; loading.
//
// File format (every key not listed is a load error, so typos are caught):
//   {
//     "parameters": [
//       {"name": "FadeOut", "type": "trigger"},
//       {"name": "GrabItem", "type": "bool", "default": false},
//       {"name": "Speed", "type": "float", "default": 0.0},
//       {"name": "Mood", "type": "int", "default": 0}
//     ],
//     "layers": [
//       {"name": "Base", "weight": 1, "defaultState": "Idle",       // layer 0 weight is always 1
//        "states": [
//          {"name": "Idle", "length": 1.0, "loop": true, "speed": 1.0,
//           "tracks": [
//             {"path": "Arms/Knife", "property": "position",           // "" or absent: the animator's object
//              "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0.1, 0]}]},
//             {"property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]},
//             {"property": "scale", "keys": [{"time": 0.5, "value": [1, 1, 1]}]},
//             {"path": "Knife", "property": "active",
//              "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]},
//             {"path": "Cover", "property": "color",
//              "keys": [{"time": 0, "value": "#00000000"}, {"time": 1, "value": [0, 0, 0, 1]}]},
//             {"path": "Bar", "property": "float", "name": "fillAmount",
//              "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}
//           ],
//           "events": [{"time": 0.5, "method": "ActivateObject"}]}
//        ],
//        "transitions": [
//          {"from": "Idle", "to": "Grab", "conditions": [{"parameter": "GrabItem", "is": true}]},
//          {"from": "Grab", "to": "Idle", "hasExitTime": true, "exitTime": 1},
//          {"from": "Any State", "to": "Dead", "conditions": [{"parameter": "Dead"}], "canTransitionToSelf": false}
//        ]}
//     ]
//   }
//
// Parameters: "type" is "bool", "trigger", "float" or "int"; "default" is optional (false / 0).
// Layers: "weight" in [0, 1], default 1 (layer 0 is always 1); "defaultState" defaults to the first state;
//   at least one state per layer; names unique within the file (layers) or the layer (states).
// States: "length" in seconds (>= 0; default 1), "loop" (default false; a looping state needs a
//   length above 0), "speed" (>= 0; default 1) scales how fast the state's time runs.
//   A 0-length state is a pose: it is at its end the moment it is entered.
// Tracks drive a property over the state's normalised time (0 = start, 1 = end of a pass).
//   "property": "position", "rotation" (local Euler degrees, interpolated per axis, so 0 -> 360
//   is a whole turn), "scale" ([x,y,z] values), "active" (true/false, stepped: a key holds until
//   the next), "color" (a colour, "#rrggbb[aa]" or [r,g,b(,a)], set through ColorTarget), or
//   "float" with "name" (set through FloatTarget). Keys: at least one, "time" in [0, 1] and not
//   decreasing; before the first key the first value holds, after the last key the last.
//   Values are linear between keys.
// Events: "time" in seconds within the state, in [0, length]; "method" is a method name registered
//   with FieldList::Method, sent to every component of the animator's object.
// Transitions: "from" is a state of the layer or "Any State"; "to" is a state of the layer.
//   "conditions" (all must hold): {"parameter": name} plus, by the parameter's type,
//     bool:    "is": true | false (default true)
//     trigger: nothing (the trigger is set); the transition that fires resets it
//     float:   exactly one of "greater": x, "less": x
//     int:     exactly one of "greater", "less", "equals", "notEquals" (integer values)
//   "hasExitTime" (default false) with "exitTime" (normalised, default 1; 1 = the state's end):
//     the transition may only fire once playback has reached that point. On a looping state an
//     exit time below 1 is reached in every pass (from that point to the pass end) and one of 1
//     or more counts passes (2 = the end of the second pass); on a non-looping state values above
//     1 mean its end. A transition needs conditions or an exit time (or both).
//   "canTransitionToSelf" (Any State only, default false): whether it may re-enter the current state.
//   A transition back into the current state (this flag, or "from" equal to "to") waits until the
//   state has played for some time since it was entered, so it re-enters at most once a frame.
//   Transitions are instant. Any State transitions are checked first, then the current state's,
//   each in file order; the first whose conditions and exit time hold fires.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Content/JsonFwd.h"
#include "engine/Math/Math.h"
#include "engine/Resources/Asset.h"

namespace Engine {

enum class AnimatorParameterKind { Bool, Trigger, Float, Int };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::Bool;
    float defaultFloat = 0;  // float parameters
    int defaultInt = 0;      // int parameters
    bool defaultBool = false;  // bool parameters (triggers always start unset)
};

enum class AnimatorConditionMode { True, False, TriggerSet, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
    int parameter = 0;  // index into AnimatorController::Parameters()
    AnimatorConditionMode mode = AnimatorConditionMode::True;
    float threshold = 0;    // float comparisons
    int intThreshold = 0;   // int comparisons
};

// What a track drives on its object.
enum class AnimatedProperty { Position, Rotation, Scale, Active, Color, Float };

struct AnimationKey {
    float time = 0;  // normalised pass time, 0..1
    float value[4] = {0, 0, 0, 0};  // xyz, Euler xyz, rgba, a float or active (0/1) in value[0]
};

// One property of one object, shared by every track (of any state or layer) that drives it.
struct AnimationChannel {
    std::string path;       // child path from the animator's object; empty for the object itself
    AnimatedProperty property = AnimatedProperty::Position;
    std::string floatName;  // Float channels only
};

struct AnimationTrack {
    int channel = 0;  // index into AnimatorController::Channels()
    std::vector<AnimationKey> keys;  // at least one, sorted by time
    bool stepped = false;            // active tracks: each key holds until the next
    // Samples the track at normalised pass time t into out[0..3] (no allocation).
    void Sample(float t, float out[4]) const;
};

struct AnimationEvent {
    float time = 0;  // seconds within the state
    std::string method;
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds of one pass; 0 for a pose
    bool loop = false;
    float speed = 1;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time
    std::vector<int> transitions;        // indices into the layer's transitions leaving this state
};

struct AnimatorTransition {
    int from = -1;  // state index, -1 for Any State
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = false;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyStateTransitions;  // indices into transitions with from == -1
};

class AnimatorController : public Asset {
public:
    // Index of the parameter, layer or state of that name; -1 when there is none.
    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;

    const std::vector<AnimatorParameter>& Parameters() const { return parameters; }
    const std::vector<AnimatorLayer>& Layers() const { return layers; }
    const std::vector<AnimationChannel>& Channels() const { return channels; }
    // The file it was read from (or the name given to Parse), for messages.
    const std::string& File() const { return file; }

    // Builds a controller from a parsed document. On bad content returns null and appends one
    // message per problem to `errors`, each starting with `file`.
    static std::shared_ptr<AnimatorController> Parse(const Json& doc, const std::string& file,
                                                     std::vector<std::string>& errors);
    // The resource loader: reads "<root>/<path>.json"; logs every problem (naming the file) and
    // returns null when the file is missing, not JSON or not a valid controller.
    static std::shared_ptr<AnimatorController> LoadResource(const std::string& resourcePath);

private:
    friend class AnimatorControllerParser;
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<AnimationChannel> channels;
};

}  // namespace Engine
