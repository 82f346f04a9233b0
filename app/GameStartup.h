#pragma once
// What the game is made of: its layers' component types and every subsystem the runtime starts,
// lowest layer first. The executable starts the engine with it, and so do the tests, benchmarks
// and fuzz targets that link the whole game, so they start the engine the way the game does.
#include "engine/Core/Runtime.h"

namespace App {

const Engine::Startup& GameStartup();

}  // namespace App
