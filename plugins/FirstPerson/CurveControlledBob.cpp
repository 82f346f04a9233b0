/*
 * Computes a swaying camera position from two cycle positions along one curve. Setup must run
 * first, and again after Bobcurve changes, as it caches the curve's length. DoHeadBob only returns
 * the position and leaves applying it to the caller; it advances the cycles by the frame time, so
 * two calls in one frame would advance them twice.
 */
#include "plugins/FirstPerson/CurveControlledBob.h"

#include <cmath>
#include <string>

#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/Graphics/Camera.h"
#include "engine/Scene/GameObject.h"
#include "engine/Time/Time.h"
#include "plugins/FirstPerson/FirstPersonRecording.h"

namespace FirstPerson {

void CurveControlledBob::DescribeFields(Engine::FieldList<CurveControlledBob>& f) {
    f.Field("HorizontalBobRange", &CurveControlledBob::HorizontalBobRange)
        .Field("VerticalBobRange", &CurveControlledBob::VerticalBobRange)
        .Field("Bobcurve", &CurveControlledBob::Bobcurve)
        .Field("VerticaltoHorizontalRatio", &CurveControlledBob::VerticaltoHorizontalRatio);
}

void CurveControlledBob::Setup(Engine::Camera& camera, float interval) {
    bobBaseInterval = interval;
    originalCameraPosition = camera.GetTransform().LocalPosition();
    curveLength = Bobcurve.EndTime();
    cyclePositionX = cyclePositionY = 0;
    if (interval <= 0) Engine::Log::Warning("CurveControlledBob: step interval ", interval, " is not positive; no head bob");
    FirstPersonRecording::Calls().Add("CurveControlledBob.Setup", std::to_string(interval));
}

Engine::Vector3 CurveControlledBob::DoHeadBob(float speed) {
    float x = originalCameraPosition.x + Bobcurve.Evaluate(cyclePositionX) * HorizontalBobRange;
    float y = originalCameraPosition.y + Bobcurve.Evaluate(cyclePositionY) * VerticalBobRange;
    if (bobBaseInterval > 0) {
        // At speed 5, frame time 0.02 and interval 5 the step is 0.02, so a curve of length 2
        // takes about 100 calls per sideways cycle.
        float step = speed * Engine::Time::DeltaTime() / bobBaseInterval;
        cyclePositionX += step;
        cyclePositionY += step * VerticaltoHorizontalRatio;
        // fmod rather than one subtraction: a fast rig may pass more than a whole cycle per step.
        if (curveLength > 0) {
            // A position of 4.5 on a curve of length 2 becomes 0.5, where subtracting once would
            // leave 2.5.
            if (cyclePositionX > curveLength) cyclePositionX = std::fmod(cyclePositionX, curveLength);
            if (cyclePositionY > curveLength) cyclePositionY = std::fmod(cyclePositionY, curveLength);
        }
    }
    // The rest depth is kept: dropping it to 0 would pull the camera into the rig's centre.
    return {x, y, originalCameraPosition.z};
}

}  // namespace FirstPerson
