// The audio tests start the services and the audio.
#include "engine/Audio/Audio.h"
#include "engine/Core/Runtime.h"
#include "engine/Platform/EngineServices.h"
#include "engine/Testing/TestEngine.h"

const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr const Subsystem* subsystems[] = {&ServicesSubsystem, &AudioSubsystem};
    static constexpr Startup startup{{}, subsystems};
    return startup;
}
