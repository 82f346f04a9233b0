// The services tests start the services.
#include "engine/Core/Runtime.h"
#include "engine/Platform/EngineServices.h"
#include "engine/Testing/TestEngine.h"

// Hands the engine a startup description whose only subsystem is the services one, kept in static
// storage so the returned reference stays valid.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr const Subsystem* subsystems[] = {&ServicesSubsystem};
    static constexpr Startup startup{{}, subsystems};
    return startup;
}
