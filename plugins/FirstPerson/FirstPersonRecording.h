#pragma once
// What was asked of the first-person utilities, for tests: set-ups ("MouseLook.Init",
// "CurveControlledBob.Setup", "FOVKick.Setup"), started routines ("LerpControlledBob.DoBobCycle",
// "FOVKick.FOVKickUp", "FOVKick.FOVKickDown") and cursor-lock changes ("MouseLook.CursorLock",
// detail "locked" or "unlocked"). Per-frame calls (DoHeadBob, Offset, LookRotation) are not
// recorded. Cleared when the engine stops.
#include "plugins/Common/CallLog.h"

namespace FirstPerson {

class FirstPersonRecording {
public:
    // The shared recording of every utility instance.
    static Plugins::CallLog& Calls();
};

}  // namespace FirstPerson
