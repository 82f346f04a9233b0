// The rendering tests start the services, the drawing and the screen interface.
#include "engine/Core/Runtime.h"
#include "engine/Graphics/Graphics.h"
#include "engine/UI/InterfaceSystem.h"
#include "engine/Platform/EngineServices.h"
#include "engine/Testing/TestEngine.h"

const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr const Subsystem* subsystems[] = {&ServicesSubsystem, &GraphicsSubsystem, &UI::InterfaceSubsystem};
    static constexpr Startup startup{{}, subsystems};
    return startup;
}
