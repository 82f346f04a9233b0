// The physics tests start the physics.
#include "engine/Core/Runtime.h"
#include "engine/PhysicsScene/PhysicsSystem.h"
#include "engine/Testing/TestEngine.h"

// Lists physics as the one subsystem to start, in static data that outlives the call.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr const Subsystem* subsystems[] = {&PhysicsSubsystem};
    static constexpr Startup startup{{}, subsystems};
    return startup;
}
