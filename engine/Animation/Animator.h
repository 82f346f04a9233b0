#pragma once
// Plays an AnimatorController on its object: parameters set by game code drive transitions
// between states; each layer's current state drives its tracks and fires its events.
//
// Timing. Animators advance once a frame in the Animate phase (after Update, routines and
// delayed calls; before LateUpdate) by the scaled frame time, or the real frame time with
// AnimatorUpdateMode::UnscaledTime, times `speed` and the state's own speed. Within a frame:
// transitions are checked before time advances, at every exit time and state end reached during
// the advance, and again after each transition, so a chain of 0-length states resolves within the
// frame; time left over after a mid-frame transition goes to the next state. Tracks are written
// after every layer advanced. A disabled animator, or one on an inactive object, neither advances
// nor fires events.
//
// Events. An event fires once each time playback passes its time: once per pass of a looping
// state, once for a non-looping state (an event at its very end fires when the end is reached),
// again when the state is entered anew. Events of a layer whose weight is 0 do not fire. An event
// calls GameObject::SendMessage(method) on the animator's object; the handler may set parameters,
// Play, disable or destroy the animator.
//
// Layers. Layer 0 has weight 1; other layers blend their tracks over the layers below by their
// weight (1 overrides, 0 leaves them; active flags switch at 0.5). Every layer's state machine
// advances whatever its weight.
//
// Properties. While enabled, the animator owns every property its controller has a track for:
// each frame it writes the blend of the layers driving it over the value the property had when
// the animator bound its tracks (its first advance, or Rebind), so a property no current state
// drives returns to that value. Properties it has no track for are never touched.
//
// Names given to the setters that the controller does not have (or of another type) are logged
// once per animator and name, and otherwise ignored; getters then return false / 0.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Animation/AnimatorController.h"
#include "engine/Content/EnumTraits.h"
#include "engine/Scene/GameObject.h"

namespace Engine {

class AnimationBinding;

enum class AnimatorUpdateMode {
    Normal,        // scaled frame time: stops while the time scale is 0
    UnscaledTime,  // real frame time: runs while the game is paused (the fade overlay)
};

class Animator : public Component {
public:
    // Authored "speed": multiplies the frame time (negative counts as 0).
    float speed = 1;
    // Authored "updateMode": "Normal" or "UnscaledTime".
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Authored "keepStateOnDisable". False (the default): disabling the animator or deactivating
    // its object returns it to its default states with parameters at their defaults, so it
    // starts afresh when enabled again (calls made while disabled are kept). True: a disable pauses it.
    bool keepStateOnDisable = false;

    Animator();
    ~Animator() override;
    // Authored fields: "controller", "speed", "updateMode", "keepStateOnDisable".
    static void DescribeFields(FieldList<Animator>& f);

    // The controller played; null when none is set. Authored "controller" is its resource path.
    const std::shared_ptr<AnimatorController>& Controller() const { return controller; }
    // Replaces the controller: every layer restarts in its default state, parameters take their
    // defaults and tracks are bound anew on the next advance.
    void SetController(std::shared_ptr<AnimatorController> c);

    // Sets a bool parameter; transitions see it from the next check (this frame's Animate phase).
    void SetBool(std::string_view name, bool value);
    // A bool's value, or whether a trigger is set.
    bool GetBool(std::string_view name) const;
    // Sets a trigger; it stays set until a transition that tests it fires, or ResetTrigger.
    void SetTrigger(std::string_view name);
    // Clears a trigger no transition has used yet.
    void ResetTrigger(std::string_view name);
    // Sets a float parameter.
    void SetFloat(std::string_view name, float value);
    // A float parameter's value.
    float GetFloat(std::string_view name) const;
    // Sets an int parameter.
    void SetInteger(std::string_view name, int value);
    // An int parameter's value.
    int GetInteger(std::string_view name) const;
    // Whether the controller declares a parameter of that name (any type).
    bool HasParameter(std::string_view name) const;

    // Number of layers (0 without a controller). Layers are indexed as in the controller file;
    // out-of-range indices are logged once and read as weight 0 / no state.
    int LayerCount() const;
    // Index of the layer named `name`, or -1.
    int GetLayerIndex(std::string_view name) const;
    // The layer's weight: its authored default until set; layer 0 is always 1.
    float GetLayerWeight(int layer) const;
    // Sets the layer's weight, clamped to [0, 1]; layer 0 stays at 1. Kept until set again.
    void SetLayerWeight(int layer, float weight);

    // The layer's current state name; empty without a controller or for a bad index.
    const std::string& GetCurrentStateName(int layer = 0) const;
    // Whether the layer's current state has that name.
    bool IsInState(int layer, std::string_view stateName) const;
    // Playback position: 0 at the start, 1 at the end of a pass; a looping state counts its
    // passes (2.25 = a quarter into the third pass); a non-looping state stays at 1 once ended;
    // a 0-length state is at 1.
    float GetNormalizedTime(int layer = 0) const;
    // Jumps to a state at a normalised time (0..1 of a pass); `layer` -1 picks the first layer
    // having the state. Events at the start time fire on the next advance. Unknown states are logged.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);

    // Restores the objects its tracks drive to their values from before it animated them, binds
    // the tracks again (after children were added, renamed or replaced) and restarts every layer
    // in its default state with parameters at their defaults.
    void Rebind();

    // Advances by one frame; called by the animation system in the Animate phase only.
    void Advance(float scaledDeltaTime, float unscaledDeltaTime);

    // Registered with the animation system while enabled and active; see keepStateOnDisable.
    void OnEnable() override;
    void OnDisable() override;
    // Advanced by the Animate phase, not by Update.
    bool WantsUpdate() const override { return false; }

private:
    struct ParameterValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int state = 0;
        int loops = 0;       // completed passes of a looping state
        double time = 0;     // seconds into the current pass
        float weight = 1;
        bool fresh = true;   // events at the pass start have not fired yet
        bool unplayed = true; // entered and no time has passed since: no transition back into it yet
        unsigned serial = 0; // advanced by Play, so an advance notices a jump made by an event
    };

    bool EnsureRuntime() const;
    void ResetRuntime() const;
    const AnimatorParameter* Param(std::string_view name, AnimatorParameterKind kind, bool isGet, int& index) const;
    void WarnOnce(std::string_view name, const std::string& message) const;
    bool LayerIndexOk(int layer) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    static bool ExitReached(const AnimatorTransition& t, const AnimatorState& st, const LayerState& ls);
    bool TryTransition(int layer);
    bool StillRunning(unsigned runtimeSerial) const;
    bool FireEvents(int layer, double from, double to, bool includeFrom);
    bool AdvanceLayer(int layer, double dt);
    void EvaluateTracks();
    float NormalizedTime(int layer) const;

    std::shared_ptr<AnimatorController> controller;
    // Run-time state is built lazily from the controller (on first use, even before Awake) and
    // rebuilt when the controller changes, so it is mutable for the const getters.
    mutable const AnimatorController* runtimeFor = nullptr;
    mutable unsigned runtimeSerial = 0;
    mutable std::vector<ParameterValue> values;
    mutable std::vector<LayerState> layers;
    mutable std::vector<std::string> warned;
    std::unique_ptr<AnimationBinding> binding;
    const AnimatorController* boundFor = nullptr;
};

}  // namespace Engine

HS_ENUM_NAMES(Engine::AnimatorUpdateMode, "Normal", "UnscaledTime");
