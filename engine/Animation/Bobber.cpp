/*
 * Each frame adds the scaled frame time to a running total and places the object at its rest
 * position plus a sine offset, so rounding in one frame's position never feeds into the next.
 */
#include "engine/Animation/Bobber.h"

#include <cmath>

#include "engine/Content/JsonCodec.h"
#include "engine/Time/Time.h"

namespace Engine {

void Bobber::DescribeFields(FieldList<Bobber>& f) {
    f.Field("axis", &Bobber::axis).Field("amplitude", &Bobber::amplitude).Field("frequency", &Bobber::frequency);
}

void Bobber::Awake() { rest = GetTransform().LocalPosition(); }

void Bobber::Update() {
    elapsed += Time::DeltaTime();
    double phase = 2.0 * static_cast<double>(Mathf::PI) * frequency * elapsed;
    GetTransform().SetLocalPosition(rest + axis.Normalized() * (amplitude * static_cast<float>(std::sin(phase))));
}

void Bobber::OnDisable() {
    elapsed = 0;
    GetTransform().SetLocalPosition(rest);
}

}  // namespace Engine
