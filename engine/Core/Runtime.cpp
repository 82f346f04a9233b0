#include "engine/Core/Runtime.h"

#include <algorithm>
#include <vector>

#include "engine/Resources/Resources.h"

namespace Engine {

namespace {
struct Subsystem {
    const char* name;
    int order;
    Runtime::InstallFn install;
    Runtime::UninstallFn uninstall;
};
std::vector<Subsystem>& Subsystems() {
    static std::vector<Subsystem> s;
    return s;
}
RuntimeOptions& CurrentOptions() {
    static RuntimeOptions o;
    return o;
}
bool running = false;
}  // namespace

bool Runtime::RegisterSubsystem(const char* name, int order, InstallFn install, UninstallFn uninstall) {
    auto& s = Subsystems();
    s.push_back({name, order, install, uninstall});
    std::stable_sort(s.begin(), s.end(), [](const Subsystem& a, const Subsystem& b) { return a.order < b.order; });
    return true;
}

void Runtime::Start(const RuntimeOptions& options) {
    if (running) Stop();
    CurrentOptions() = options;
    EngineLoop::Initialize(options.engine);
    if (!options.resourcesDir.empty()) Resources::SetRoot(options.resourcesDir);
    for (auto& s : Subsystems())
        if (s.install) s.install(options);
    running = true;
}

void Runtime::Stop() {
    if (!running) return;
    // Objects go first (their OnDestroy may still use a subsystem), then the subsystems.
    EngineLoop::Shutdown();
    auto& subs = Subsystems();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (it->uninstall) it->uninstall();
    Resources::Reset();
    CurrentOptions() = RuntimeOptions{};
    running = false;
}

const RuntimeOptions& Runtime::Options() { return CurrentOptions(); }

}  // namespace Engine
