/*
 * Starts and stops the frame loop together with the program's subsystems, remembering the options
 * and the subsystem list for the run in between. Starting while already running stops the earlier
 * run first.
 */
#include "engine/Core/Runtime.h"

#include "engine/Resources/Resources.h"

namespace Engine {

namespace {
struct State {
    RuntimeOptions options;
    std::span<const Subsystem* const> installed;
    bool running = false;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void Runtime::Start(const RuntimeOptions& options, const Startup& startup) {
    if (S().running) Stop();
    auto& s = S();
    // Stored before anything is called, so type registration and install functions can already
    // read Options().
    s.options = options;
    for (auto registerTypes : startup.registerTypes) registerTypes();
    EngineLoop::Initialize(options.engine);
    if (!options.resourcesDir.empty()) Resources::SetRoot(options.resourcesDir);
    s.installed = startup.subsystems;
    for (const Subsystem* subsystem : s.installed)
        if (subsystem->install) subsystem->install(options);
    s.running = true;
}

void Runtime::Stop() {
    auto& s = S();
    if (!s.running) return;
    EngineLoop::Shutdown();
    for (auto it = s.installed.rbegin(); it != s.installed.rend(); ++it)
        if ((*it)->uninstall) (*it)->uninstall();
    Resources::Reset();
    // Options() goes back to defaults here; registered component types stay.
    s = State{};
}

const RuntimeOptions& Runtime::Options() { return S().options; }

}  // namespace Engine
