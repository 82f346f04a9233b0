#pragma once
// Starts and stops the whole engine: the frame loop plus the subsystems the program lists, in
// the program's order (the engine's own first, then each layer's, lowest first), and stops them
// in reverse. The executable and the test harness both start the engine through Runtime:
//   Engine::Runtime::Start(options, App::GameStartup());
#include <span>
#include <string>

#include "engine/Core/EngineLoop.h"

namespace Engine {

struct RuntimeOptions {
    EngineOptions engine;
    std::string dataDir;        // empty: the default per-user data folder
    std::string resourcesDir;   // empty: found next to the executable or in the source tree
    unsigned seed = 0;          // 0: keep the generator's default seed
};

// One piece of the program the runtime starts and stops; either function may be null. An engine
// subsystem also registers its library's component types when installed.
struct Subsystem {
    const char* name;
    void (*install)(const RuntimeOptions&);
    void (*uninstall)();
};

// What a program is made of, lowest layer first: the functions registering the component types
// its layers above the engine let content files name (registering again is harmless), and the
// subsystems to install. Both are tables of the program: they outlive every run.
struct Startup {
    std::span<void (*const)()> registerTypes;
    std::span<const Subsystem* const> subsystems;
};

class Runtime {
public:
    // Registers the types, starts the frame loop, then installs the subsystems in list order.
    static void Start(const RuntimeOptions& options, const Startup& startup);
    // Destroys every object (their OnDestroy may still use a subsystem), then uninstalls the
    // subsystems in reverse list order.
    static void Stop();
    static const RuntimeOptions& Options();
};

}  // namespace Engine
