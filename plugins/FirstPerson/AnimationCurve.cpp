/*
 * Builds, orders and samples keyframe curves. Evaluate first maps the time into the key range with
 * Wrap, then finds the surrounding keys by binary search, so keys edited directly must stay
 * sorted.
 */
#include "plugins/FirstPerson/AnimationCurve.h"

#include <algorithm>

#include "engine/Content/JsonCodec.h"
#include "engine/Math/Mathf.h"

namespace FirstPerson {

void Keyframe::DescribeFields(Engine::FieldList<Keyframe>& f) {
    f.Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);
}

void AnimationCurve::DescribeFields(Engine::FieldList<AnimationCurve>& f) {
    f.Field("keys", &AnimationCurve::keys)
        .Field("preWrapMode", &AnimationCurve::preWrapMode)
        .Field("postWrapMode", &AnimationCurve::postWrapMode);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times give slope 0 instead of a division by zero. The outer tangents can stay 0
    // because Evaluate only reads the slopes facing into a segment.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve{{t0, v0, 0, slope}, {t1, v1, slope, 0}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

int AnimationCurve::AddKey(Keyframe key) {
    // upper_bound places the key after those with the same time: adding time 1 to keys at 0, 1, 2
    // returns index 2.
    auto at = std::upper_bound(keys.begin(), keys.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
    int index = static_cast<int>(at - keys.begin());
    keys.insert(at, key);
    return index;
}

float AnimationCurve::Wrap(float t) const {
    float start = StartTime(), end = EndTime(), length = end - start;
    if (t >= start && t <= end) return t;
    WrapMode mode = t < start ? preWrapMode : postWrapMode;
    // There is no length to repeat over, so this must come before the modes that use it.
    if (length <= 0) return start;
    switch (mode) {
        case WrapMode::Loop: return start + Engine::Mathf::Repeat(t - start, length);
        case WrapMode::PingPong: return start + Engine::Mathf::PingPong(t - start, length);
        case WrapMode::Clamp: break;
    }
    return Engine::Mathf::Clamp(t, start, end);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (keys.size() == 1) return keys.front().value;
    t = Wrap(t);
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Slopes are per unit of time while s runs 0..1, hence the dt factor. EaseInOut from (0, 0) to
    // (1, 1) has flat ends, so at t = 0.25 only h01 = 0.15625 remains.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace FirstPerson
