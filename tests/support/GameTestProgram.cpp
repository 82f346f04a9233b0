// Test programs, benchmarks and fuzz targets that link the whole game start it as the game does.
#include "app/GameStartup.h"
#include "engine/Testing/TestEngine.h"

const Engine::Startup& Engine::TestProgramStartup() { return App::GameStartup(); }
