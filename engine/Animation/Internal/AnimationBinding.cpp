/*
 * Connects an animator's channels to live objects and blends layer samples into them. Bind
 * resolves each channel to a slot and stores the target's current value as its rest value. Each
 * frame then runs BeginFrame, one Accumulate per layer and channel from the lowest layer up, and
 * Apply. A channel that no layer touches therefore falls back to its rest value. Slots are matched
 * to channels by index, and Read and Write are the two places that translate between a slot's four
 * floats or quaternion and the object itself.
 */
#include "engine/Animation/Internal/AnimationBinding.h"

#include <algorithm>

#include "engine/Animation/ColorTarget.h"
#include "engine/Animation/FloatTarget.h"
#include "engine/Core/Log.h"
#include "engine/Scene/GameObject.h"

namespace Engine {

namespace {
const char* PropertyName(AnimatedProperty p) {
    switch (p) {
        case AnimatedProperty::Position: return "position";
        case AnimatedProperty::Rotation: return "rotation";
        case AnimatedProperty::Scale: return "scale";
        case AnimatedProperty::Active: return "active";
        case AnimatedProperty::Color: return "color";
        case AnimatedProperty::Float: return "float";
    }
    return "?";
}
}  // namespace

void AnimationBinding::Bind(const AnimatorController& controller, GameObject& root) {
    const auto& channels = controller.Channels();
    // One slot per channel, in the same order, even for channels that fail to resolve: Accumulate
    // indexes this vector by channel number, so dropping a failed slot would shift all later ones.
    // A failed slot just keeps valid false.
    slots.assign(channels.size(), Slot{});
    for (size_t i = 0; i < channels.size(); ++i) {
        const AnimationChannel& ch = channels[i];
        Slot& s = slots[i];
        // This is a pointer into the controller's own channel list, which must stay in place until
        // Clear or the next Bind.
        s.channel = &ch;
        GameObject* target = &root;
        if (!ch.path.empty()) {
            Transform* t = root.GetTransform().Find(ch.path);
            if (!t) {
                Log::Warning(controller.File(), ": track target '", ch.path, "' not found under '", root.Name(),
                             "'; its ", PropertyName(ch.property), " track is skipped");
                continue;
            }
            target = &t->GetGameObject();
        }
        s.object = Handle<GameObject>(target);
        if (ch.property == AnimatedProperty::Color || ch.property == AnimatedProperty::Float) {
            // The first matching component wins. For a float, implementing the interface is not
            // enough: a component that does not know the name is passed over and the search goes
            // on.
            for (Component* c : target->Components()) {
                if (ch.property == AnimatedProperty::Color) {
                    if (auto* ct = dynamic_cast<ColorTarget*>(c)) {
                        s.color = ct;
                        s.component = Handle<Component>(c);
                        break;
                    }
                } else if (auto* ft = dynamic_cast<FloatTarget*>(c)) {
                    float probe = 0;
                    if (ft->GetAnimatedFloat(ch.floatName, probe)) {
                        s.floatTarget = ft;
                        s.component = Handle<Component>(c);
                        break;
                    }
                }
            }
            if (!s.component) {
                if (ch.property == AnimatedProperty::Color)
                    Log::Warning(controller.File(), ": object '", target->Name(),
                                 "' has no component taking an animated colour; its color track is skipped");
                else
                    Log::Warning(controller.File(), ": object '", target->Name(), "' has no animated float '",
                                 ch.floatName, "'; its float track is skipped");
                continue;
            }
        }
        // The rest value is captured here, so binding while an earlier animation's pose is still
        // applied would make that pose the rest. Calling RestoreRest before a rebind avoids this.
        s.valid = true;
        Read(s, s.rest, s.restRotation);
    }
    bound = true;
}

void AnimationBinding::Clear() {
    slots.clear();
    bound = false;
}

void AnimationBinding::RestoreRest() {
    for (Slot& s : slots)
        if (s.valid) Write(s, s.rest, s.restRotation);
}

void AnimationBinding::BeginFrame() {
    for (Slot& s : slots) {
        std::copy(s.rest, s.rest + 4, s.acc);
        s.accRotation = s.restRotation;
    }
}

// Each call blends over the result so far, so the order of layers matters. With rest 2, a value of
// 4 at weight 0.5 gives 3, and then 7 at weight 0.25 gives 4; swapping the two layers gives 3.625.
void AnimationBinding::Accumulate(int channel, const float value[4], float weight) {
    Slot& s = slots[static_cast<size_t>(channel)];
    if (!s.valid || weight <= 0) return;
    switch (s.channel->property) {
        case AnimatedProperty::Rotation: {
            // Samples carry Euler angles, but blending is done on quaternions, which is why
            // rotation has its own accumulator instead of using acc.
            Quaternion q = Quaternion::Euler(value[0], value[1], value[2]);
            s.accRotation = weight >= 1 ? q : Quaternion::Slerp(s.accRotation, q, weight);
            break;
        }
        case AnimatedProperty::Active:
            // A flag cannot be half on: the heavier side wins.
            if (weight >= 0.5f) s.acc[0] = value[0];
            break;
        default:
            // Full weight copies the value instead of running the formula, whose rounding could
            // miss it slightly and make a held pose look changed to Write.
            for (int c = 0; c < 4; ++c) s.acc[c] = weight >= 1 ? value[c] : s.acc[c] + (value[c] - s.acc[c]) * weight;
            break;
    }
}

void AnimationBinding::Apply() {
    for (Slot& s : slots)
        if (s.valid) Write(s, s.acc, s.accRotation);
}

void AnimationBinding::Read(Slot& s, float out[4], Quaternion& rotation) const {
    GameObject* o = s.object.Get();
    // A destroyed target leaves the output untouched.
    if (!o) return;
    Transform& t = o->GetTransform();
    switch (s.channel->property) {
        case AnimatedProperty::Position: {
            Vector3 p = t.LocalPosition();
            out[0] = p.x, out[1] = p.y, out[2] = p.z;
            break;
        }
        case AnimatedProperty::Rotation: rotation = t.LocalRotation(); break;
        case AnimatedProperty::Scale: {
            Vector3 p = t.LocalScale();
            out[0] = p.x, out[1] = p.y, out[2] = p.z;
            break;
        }
        case AnimatedProperty::Active: out[0] = o->ActiveSelf() ? 1.0f : 0.0f; break;
        case AnimatedProperty::Color:
            // The colour and float pointers are raw, so the component handle is tested first; it
            // tells whether the component behind them still exists.
            if (s.component) {
                Color c = s.color->GetAnimatedColor();
                out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
            }
            break;
        case AnimatedProperty::Float:
            if (s.component) s.floatTarget->GetAnimatedFloat(s.channel->floatName, out[0]);
            break;
    }
}

void AnimationBinding::Write(Slot& s, const float v[4], Quaternion rotation) {
    GameObject* o = s.object.Get();
    if (!o) return;
    Transform& t = o->GetTransform();
    // Unchanged values are not written, so a held pose does not mark transforms moved every frame.
    switch (s.channel->property) {
        case AnimatedProperty::Position: {
            Vector3 p{v[0], v[1], v[2]};
            if (t.LocalPosition() != p) t.SetLocalPosition(p);
            break;
        }
        case AnimatedProperty::Rotation:
            if (t.LocalRotation() != rotation) t.SetLocalRotation(rotation);
            break;
        case AnimatedProperty::Scale: {
            Vector3 p{v[0], v[1], v[2]};
            if (t.LocalScale() != p) t.SetLocalScale(p);
            break;
        }
        // The flag travels through the blend as a float, 1 for active and 0 for inactive, and is
        // cut at 0.5 here.
        case AnimatedProperty::Active: o->SetActive(v[0] >= 0.5f); break;
        case AnimatedProperty::Color:
            if (s.component) s.color->SetAnimatedColor(Color(v[0], v[1], v[2], v[3]));
            break;
        case AnimatedProperty::Float:
            if (s.component) s.floatTarget->SetAnimatedFloat(s.channel->floatName, v[0]);
            break;
    }
}

}  // namespace Engine
