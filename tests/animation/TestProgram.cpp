// The animation tests start the animation, with the components of their fixtures.
#include "engine/Animation/AnimationSystem.h"
#include "engine/Core/Runtime.h"
#include "engine/Testing/TestEngine.h"
#include "tests/animation/AnimationTestSupport.h"

const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr void (*const types[])() = {&AnimationTest::RegisterTestTypes};
    static constexpr const Subsystem* subsystems[] = {&AnimationSubsystem};
    static constexpr Startup startup{types, subsystems};
    return startup;
}
