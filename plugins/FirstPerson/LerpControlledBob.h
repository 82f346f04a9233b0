#pragma once
// The jump bob: on landing the camera dips by BobAmount and comes back up, each half taking
// BobDuration seconds of game time. The owner subtracts Offset() from the camera's height.
//
//   StartRoutine(m_JumpBob.DoBobCycle());   // in a component that holds m_JumpBob
//
// A value held by its owner; the routine refers to it, so the owner must outlive the routine
// (a member of the component that starts it: the routine stops with that component). Starting
// a new cycle takes over from one still running. Main thread only.
//
// Authored fields: "BobDuration" (0.2 s), "BobAmount" (0.1 units).
#include "engine/Content/FieldList.h"
#include "engine/Routines/Routine.h"

namespace FirstPerson {

class LerpControlledBob {
public:
    // Seconds of game time of each half of the cycle.
    float BobDuration = 0.2f;
    // Depth of the dip, in units.
    float BobAmount = 0.1f;

    // The current dip, 0..BobAmount.
    float Offset() const { return offset; }
    // The cycle: the dip grows linearly from 0 to BobAmount over BobDuration, then shrinks back
    // to 0 over BobDuration, updated once a frame; ends with Offset() exactly 0.
    Engine::Routine DoBobCycle();
    // True while a cycle runs.
    bool IsBobbing() const { return running; }

    static void DescribeFields(Engine::FieldList<LerpControlledBob>& f);

private:
    float offset = 0;
    unsigned generation = 0;
    bool running = false;
};

}  // namespace FirstPerson
