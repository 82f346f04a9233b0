#pragma once
// Starts and stops the whole engine: the frame loop plus every subsystem linked into the
// program (services, physics, animation, audio, window and drawing). Subsystems register an
// installer once, at static initialisation:
//   HS_REGISTER_SUBSYSTEM(Audio, 40, &AudioSystem::Install, &AudioSystem::Uninstall);
// The executable and the test harness both start the engine through Runtime.
#include <string>

#include "engine/Core/EngineLoop.h"

namespace Engine {

struct RuntimeOptions {
    EngineOptions engine;
    std::string dataDir;        // empty: the default per-user data folder
    std::string resourcesDir;   // empty: found next to the executable or in the source tree
    unsigned seed = 0;          // 0: keep the generator's default seed
};

class Runtime {
public:
    using InstallFn = void (*)(const RuntimeOptions&);
    using UninstallFn = void (*)();
    // Lower order installs first and uninstalls last.
    static bool RegisterSubsystem(const char* name, int order, InstallFn install, UninstallFn uninstall);
    static void Start(const RuntimeOptions& options);
    static void Stop();
    static const RuntimeOptions& Options();
};

}  // namespace Engine

#define HS_REGISTER_SUBSYSTEM(NAME, ORDER, INSTALL, UNINSTALL) \
    [[maybe_unused]] static const bool hsSubsystem_##NAME = ::Engine::Runtime::RegisterSubsystem(#NAME, ORDER, INSTALL, UNINSTALL)
