#pragma once
// The curve-driven head bob: while walking, the camera's local position sways sideways and
// up and down along `Bobcurve`, one curve length per two footsteps' worth of distance. Each
// DoHeadBob call reads the curve at the current cycle positions and then advances them by
// speed x frame time / the step interval (the vertical one VerticaltoHorizontalRatio times as
// fast), wrapping at the curve's end.
//
// A value held by its owner (the player controller's m_HeadBob). Setup once with the camera
// (its local position at that moment is the rest position) before DoHeadBob. Main thread only.
//
// Authored fields: "HorizontalBobRange" (0.33), "VerticalBobRange" (0.33), "Bobcurve" (a sine
// wave over 0..2: 0, 1, 0, -1, 0), "VerticaltoHorizontalRatio" (1).
#include "engine/Content/FieldList.h"
#include "engine/Math/Vector.h"
#include "plugins/FirstPerson/AnimationCurve.h"

namespace Engine {
class Camera;
}

namespace FirstPerson {

class CurveControlledBob {
public:
    // Sway sideways and up-down at the curve's extremes, in units.
    float HorizontalBobRange = 0.33f;
    float VerticalBobRange = 0.33f;
    // Shape of one cycle, read over 0..its last key's time.
    AnimationCurve Bobcurve{{0.0f, 0.0f, 3.14159f, 3.14159f},
                            {0.5f, 1.0f, 0.0f, 0.0f},
                            {1.0f, 0.0f, -3.14159f, -3.14159f},
                            {1.5f, -1.0f, 0.0f, 0.0f},
                            {2.0f, 0.0f, 3.14159f, 3.14159f}};
    // How much faster the up-down cycle runs than the sideways one.
    float VerticaltoHorizontalRatio = 1;

    // Remembers the step interval (distance per cycle step; must be > 0, else the bob stands
    // still and a warning is logged) and the camera's local position as the rest position, and
    // starts both cycles at 0.
    void Setup(Engine::Camera& camera, float bobBaseInterval);
    // The camera's local position for this frame at `speed` (units per second); the rest
    // position's z is kept.
    Engine::Vector3 DoHeadBob(float speed);
    // Where the two cycles are now, in curve time.
    float CyclePositionX() const { return cyclePositionX; }
    float CyclePositionY() const { return cyclePositionY; }

    static void DescribeFields(Engine::FieldList<CurveControlledBob>& f);

private:
    float cyclePositionX = 0;
    float cyclePositionY = 0;
    float bobBaseInterval = 0;
    Engine::Vector3 originalCameraPosition;
    float curveLength = 0;
};

}  // namespace FirstPerson
