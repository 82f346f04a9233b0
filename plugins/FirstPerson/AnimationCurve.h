#pragma once
// A curve of keyframes (time, value, in and out slopes) evaluated by cubic Hermite segments,
// for the bob and field-of-view utilities and any tuning content authors as a shape:
//   "Bobcurve": {"keys": [{"time": 0, "value": 0, "outTangent": 3.14}, ...], "postWrapMode": "Loop"}
// Outside its keys it clamps to the end values, loops or ping-pongs by the wrap modes.
// Keys must be in ascending time; the factories and AddKey keep them so.
#include <initializer_list>
#include <vector>

#include "engine/Content/EnumTraits.h"
#include "engine/Content/FieldList.h"

namespace FirstPerson {

struct Keyframe {
    float time = 0;   // where on the curve
    float value = 0;  // the curve's value there
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key

    static void DescribeFields(Engine::FieldList<Keyframe>& f);
};

enum class WrapMode { Clamp, Loop, PingPong };

class AnimationCurve {
public:
    // In ascending time.
    std::vector<Keyframe> keys;
    // What Evaluate does before the first key / after the last one.
    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    AnimationCurve() = default;
    // Keys in ascending time.
    AnimationCurve(std::initializer_list<Keyframe> keyframes) : keys(keyframes) {}
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // From (t0, v0) to (t1, v1) with flat ends (smooth start and stop).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // The value at time t; 0 with no keys, the key's value with one.
    float Evaluate(float t) const;
    // Inserts a key keeping the time order; returns its index.
    int AddKey(Keyframe key);
    // Number of keys.
    int Length() const { return static_cast<int>(keys.size()); }
    // Time of the first / last key; 0 with no keys.
    float StartTime() const { return keys.empty() ? 0 : keys.front().time; }
    float EndTime() const { return keys.empty() ? 0 : keys.back().time; }

    static void DescribeFields(Engine::FieldList<AnimationCurve>& f);

private:
    float Wrap(float t) const;
};

}  // namespace FirstPerson

HS_ENUM_NAMES(FirstPerson::WrapMode, "Clamp", "Loop", "PingPong");
