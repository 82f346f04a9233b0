// Hooks the services into engine start and stop.
#include "engine/Core/Runtime.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/EngineServices.h"
#include "engine/Platform/Random.h"
#include "engine/Storage/Storage.h"

namespace Engine {

namespace {
void Install(const RuntimeOptions& options) {
    EngineServices::Install();
    if (!options.dataDir.empty()) Storage::SetDataFolder(options.dataDir);
    if (options.seed != 0) Random::Seed(options.seed);
    // Only a person at a window gets a browser; headless runs and tests just record URLs.
    Application::SetUrlLaunchingEnabled(!options.engine.headless);
}

void Uninstall() { EngineServices::Reset(); }
}  // namespace

const Subsystem ServicesSubsystem{"Services", &Install, &Uninstall};

}  // namespace Engine
