#pragma once
// What a joystick in broadcast mode calls: every component implementing it on the joystick's
// broadcast target object gets the joystick's values once a frame while it is driven, and once
// more with (0, 0, Ended) when it is let go (see TouchControls::SetBroadcastTarget).
#include "engine/Input/Input.h"

namespace TouchInput {

class AxesReceiver {
public:
    virtual ~AxesReceiver() = default;
    // x and y in [-1, 1] (inside the unit circle); phase Began on the first driven frame, Moved
    // or Stationary while driven, Ended on the frame it was let go.
    virtual void GetPlayerAxes(float x, float y, Engine::TouchPhase phase) = 0;
};

}  // namespace TouchInput
