// shadow-heist: the game's executable.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>

#include "AppOptions.h"
#include "app/FrameStats.h"
#include "app/GameStartup.h"
#include "app/MainThreadAllocations.h"
#include "autoplay/AutoplayBot.h"
#include "autoplay/ScreenOpener.h"
#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Graphics/Graphics.h"
#include "engine/Platform/Application.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Time/Time.h"
#include "plugins/AdNetwork/AdNetwork.h"
#include "shared/ProductServer.h"

namespace {
Engine::Handle<ScreenOpener> opener;

// SIGTERM and SIGINT end the run like a quit from the menu, so the frame loop stops and the
// engine's stop finishes the pending background writes before the process exits.
volatile std::sig_atomic_t stopSignal = 0;
void OnStopSignal(int signal) { stopSignal = signal; }

bool TimeIsUp(const AppOptions& o, long frame) {
    if (ScreenOpener* shown = opener.Get(); shown && shown->Ready()) return true;
    if (o.frames) return frame >= *o.frames;
    if (o.seconds) return Engine::Time::RealtimeSinceStartup() >= *o.seconds;
    return false;
}

void Fail(const std::string& message) { std::fprintf(stderr, "shadow-heist: %s\n", message.c_str()); }

// Events after which an unattended run (headless or the bot) can never get anywhere: nobody is
// there to see the error, so the run ends with it. A window run shows it and stays usable.
bool EndsUnattendedRun(const std::string& event) {
    return event == "scene_failed" || event == "level_failed" || event == "bot_gave_up";
}
}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    std::string error;
    if (!ParseAppOptions(argc, argv, options, error)) {
        Fail(error);
        return 2;
    }
    if (options.help) {
        std::fputs(AppUsage().c_str(), stdout);
        return 0;
    }
    if (!options.trace.empty() && !Engine::Trace::Open(options.trace)) return 1;
    App::FrameStats stats;
    if (!options.frameStats.empty()) {
        if (!stats.Open(options.frameStats, error)) {
            Fail(error);
            return 1;
        }
        Engine::Trace::AddObserver([&stats](const std::string& event, const Engine::Json&) { stats.Event(event); });
    }

    Engine::WindowSettings window = Engine::Graphics::GetWindowSettings();
    window.title = Engine::Application::ProductName();
    if (options.orientation == "portrait") std::swap(window.width, window.height);
    Engine::Graphics::SetWindowSettings(window);

    Engine::RuntimeOptions runtime;
    runtime.engine.headless = options.headless;
    runtime.engine.virtualStep = options.fixedDt;
    runtime.dataDir = options.dataDir;
    // Beside the executable (or where the environment says), so an installed copy runs anywhere.
    runtime.resourcesDir = Engine::Application::ResourcesFolder().string();
    runtime.seed = options.seed;
    Engine::Runtime::Start(runtime, App::GameStartup());
    Engine::Log::Info("shadow-heist: resources in ", runtime.resourcesDir);
    // Checked while parsing; an empty address keeps the variable's or the settings asset's.
    HalvaneInteractive::Shared::ProductServer::SetBaseAddress(options.server);
    HalvaneInteractive::Shared::ProductServer::SetRegionAddress(options.regionServer);
    if (options.adFill) AdNetworkSDK::AdNetwork::Settings().FillRate = *options.adFill;
    if (options.adLatency) AdNetworkSDK::AdNetwork::Settings().LoadLatencySeconds = *options.adLatency;
    if (!options.orientation.empty())
        Engine::Application::SetOrientation(options.orientation == "portrait" ? Engine::ScreenOrientation::Portrait
                                                                                 : Engine::ScreenOrientation::Landscape);

    if (!options.autoplay.empty()) {
        AutoplayBot::Settings bot;
        bot.reckless = options.autoplay == "reckless";
        bot.levels = options.levels;
        bot.choose = options.choose;
        bot.runLimit = options.runLimit;
        bot.revive = options.revive;
        if (!options.consent.empty()) AutoplayBot::ParseConsentAnswer(options.consent, bot.consent);
        AutoplayBot::Spawn(bot);
    }
    std::string fatal;
    if (options.headless || !options.autoplay.empty()) {
        Engine::Trace::AddObserver([&fatal](const std::string& event, const Engine::Json& fields) {
            if (fatal.empty() && EndsUnattendedRun(event)) fatal = fields.value("error", event);
        });
    }
    if (!options.show.empty()) opener = ScreenOpener::Spawn(options.show);
    Engine::SceneManager::LoadScene(options.scene);

    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    int exitCode = 0;
    long frame = 0;
    auto runFrame = [&] {
        if (!stats.IsOpen()) return Engine::EngineLoop::Frame();
        size_t allocs = App::AllocationsOnThisThread();
        auto start = std::chrono::steady_clock::now();
        Engine::EngineLoop::Frame();
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
        stats.Record(frame, static_cast<uint32_t>(us), App::AllocationsOnThisThread() - allocs);
    };
    while (!Engine::Application::QuitRequested() && !stopSignal) {
        if (!fatal.empty()) {
            Fail(fatal);
            exitCode = 1;
            break;
        }
        if (TimeIsUp(options, frame)) {
            if (options.screenshot.empty()) break;
            // One more frame that is captured on its way to the screen.
            Engine::Graphics::RequestScreenshot(options.screenshot);
            runFrame();
            if (Engine::Graphics::LastScreenshot().empty()) {
                Fail("screenshot not written: " + options.screenshot);
                exitCode = 1;
            }
            break;
        }
        runFrame();
        ++frame;
    }
    Engine::Runtime::Stop();
    if (stats.IsOpen()) {
        App::FrameTimeSummary summary;
        if (!stats.Finish(summary)) {
            Fail("frame stats not written completely: " + options.frameStats);
            exitCode = 1;
        }
        std::printf("%s\n", App::FormatSummary(summary).c_str());
    }
    if (!Engine::Trace::Close()) {
        Fail("trace not written completely: " + options.trace);
        exitCode = 1;
    }
    return exitCode;
}
