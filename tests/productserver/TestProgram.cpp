// The stand-in product server's tests start no engine.
#include "engine/Core/Runtime.h"
#include "engine/Testing/TestEngine.h"

const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr Startup startup{{}, {}};
    return startup;
}
