// shadow-heist: the game's executable.
#include <cstdio>

#include "AppOptions.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Platform/Application.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Time/Time.h"

int main(int argc, char** argv) {
    AppOptions options;
    std::string error;
    if (!ParseAppOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "shadow-heist: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(AppUsage().c_str(), stdout);
        return 0;
    }

    Engine::RuntimeOptions runtime;
    runtime.engine.headless = options.headless;
    runtime.engine.virtualStep = options.fixedDt;
    runtime.dataDir = options.dataDir;
    runtime.seed = options.seed;
    Engine::Runtime::Start(runtime);

    if (Engine::SceneManager::SceneExists(options.scene))
        Engine::SceneManager::LoadScene(options.scene);
    else
        Engine::Log::Info("scene '", options.scene, "' is not there yet: running an empty scene");

    long frame = 0;
    for (;;) {
        Engine::EngineLoop::Frame();
        ++frame;
        if (Engine::Application::QuitRequested()) break;
        if (options.frames && frame >= *options.frames) break;
        if (options.seconds && Engine::Time::RealtimeSinceStartup() >= *options.seconds) break;
        if (!options.frames && !options.seconds && options.headless && frame >= 600) break;
    }
    Engine::Runtime::Stop();
    return 0;
}
