/*
 * Turns the object by a small rotation each frame, multiplied on the right for its own axes or on
 * the left for world axes, and renormalizes so rounding errors do not build up.
 */
#include "engine/Animation/Rotator.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Time/Time.h"

namespace Engine {

void Rotator::DescribeFields(FieldList<Rotator>& f) {
    f.Field("axis", &Rotator::axis)
        .Field("degreesPerSecond", &Rotator::degreesPerSecond)
        .Field("localSpace", &Rotator::localSpace);
}

void Rotator::Update() {
    if (axis.SqrMagnitude() < 1e-12f) return;
    Quaternion step = Quaternion::AngleAxis(degreesPerSecond * Time::DeltaTime(), axis);
    Transform& t = GetTransform();
    if (localSpace) t.SetLocalRotation((t.LocalRotation() * step).Normalized());
    else t.SetRotation((step * t.Rotation()).Normalized());
}

}  // namespace Engine
