// The video tests start the services, the interface and the video player.
#include "engine/Core/Runtime.h"
#include "engine/Platform/EngineServices.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/InterfaceSystem.h"
#include "engine/Video/Video.h"

const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr const Subsystem* subsystems[] = {&ServicesSubsystem, &UI::InterfaceSubsystem, &VideoSubsystem};
    static constexpr Startup startup{{}, subsystems};
    return startup;
}
