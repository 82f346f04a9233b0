#pragma once
// The engine's subsystems plug into the frame loop here instead of the loop knowing them.
// Order within one frame:
//   Input            1. input and window events (before pause notices)
//   PhysicsStep      2. once per fixed step, after FixedUpdate (argument: the fixed step)
//   AfterPhysicsStep 2. once per fixed step, after PhysicsStep: trigger enter/exit callbacks
//   AfterUpdate      4. after Update, before routines resume: web requests hand back results
//   Animate          5. animators advance and fire events (argument: scaled delta time)
//   Render           7. drawing; never called headless
//   EndFrame         8. after scene loads and the free pass
//   Reset               the engine is being torn down: drop every static state
#include <functional>

namespace Engine {

enum class FramePhase { Input, PhysicsStep, AfterPhysicsStep, AfterUpdate, Animate, Render, EndFrame, Reset };

class FrameHooks {
public:
    using Hook = std::function<void(float dt)>;
    // Registers fn for the phase; hooks of a phase run in registration order. Returns an id.
    static int Add(FramePhase phase, Hook fn);
    static void Remove(int id);
    // Runs every hook of the phase.
    static void Run(FramePhase phase, float dt);
    // Drops all hooks (engine teardown).
    static void Clear();
};

}  // namespace Engine
