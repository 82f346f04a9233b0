// Test programs, benchmarks and fuzz targets that link the whole game start it as the game does.
#include <cstdlib>

#include "app/GameStartup.h"
#include "engine/Testing/TestEngine.h"
#include "shared/ProductServer.h"

namespace {

// ctest hands a test one variable, the product server's closed port; the consent flow's region
// endpoint goes there too unless a test says otherwise, so no test reaches whatever listens on
// the settings asset's loopback port of this machine. (Runs before main; children inherit it.)
const bool regionBesideServer = [] {
    using HalvaneInteractive::Shared::ServerSettings;
    if (const char* server = std::getenv(ServerSettings::ServerVariable))
        setenv(ServerSettings::RegionServerVariable, server, 0);
    return true;
}();

}  // namespace

const Engine::Startup& Engine::TestProgramStartup() { return App::GameStartup(); }
