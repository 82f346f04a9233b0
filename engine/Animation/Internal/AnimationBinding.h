#pragma once
// An animator's link between its controller's channels and the live objects they drive: the
// resolved targets, the value each had when bound (what no layer overrides) and the per-frame
// blend of the layers. Sized when bound; a frame allocates nothing.
#include <vector>

#include "engine/Animation/AnimatorController.h"
#include "engine/Core/Object.h"
#include "engine/Math/Math.h"

namespace Engine {

class Component;
class ColorTarget;
class FloatTarget;
class GameObject;

class AnimationBinding {
public:
    // Resolves every channel of `controller` below `root` and captures the current values as rest
    // values. Targets that cannot be found are logged (naming the controller file) and skipped.
    void Bind(const AnimatorController& controller, GameObject& root);
    // Forgets every target.
    void Clear();
    bool IsBound() const { return bound; }
    // Writes the rest values back to targets that still exist (used before a rebind).
    void RestoreRest();

    // Starts a frame's blend: every channel back to its rest value.
    void BeginFrame();
    // Blends a layer's sample over what lower layers gave: weight 1 overrides, 0 leaves it.
    void Accumulate(int channel, const float value[4], float weight);
    // Writes every bound channel to its target (only values that changed).
    void Apply();

private:
    struct Slot {
        const AnimationChannel* channel = nullptr;
        Handle<GameObject> object;
        Handle<Component> component;  // the ColorTarget or FloatTarget, when the property needs one
        ColorTarget* color = nullptr;
        FloatTarget* floatTarget = nullptr;
        bool valid = false;
        float rest[4] = {0, 0, 0, 0};
        float acc[4] = {0, 0, 0, 0};
        Quaternion restRotation;
        Quaternion accRotation;
    };
    void Read(Slot& s, float out[4], Quaternion& rotation) const;
    void Write(Slot& s, const float value[4], Quaternion rotation);

    std::vector<Slot> slots;
    bool bound = false;
};

}  // namespace Engine
