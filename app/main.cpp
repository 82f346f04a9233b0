// shadow-heist: the game's executable.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
#include "engine/Platform/RandomGenerator.h"
#include "engine/Replay/BuildVersion.h"
#include "engine/Replay/RunRecorder.h"
#include "engine/Replay/RunReplayer.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Storage/Storage.h"
#include "engine/Time/Time.h"
#include "plugins/AdNetwork/AdNetwork.h"
#include "shared/ProductServer.h"

namespace {
Engine::Handle<ScreenOpener> opener;

// The conditions are tried in order: a ready screen ends the run at once, then a frame limit hides
// a time limit, and with neither the run goes on until something else stops it. `frame` counts
// finished frames, so a limit of 3 runs frames 0, 1 and 2 and stops when it reaches 3.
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

// A replay runs on the recorded run's options, writing where this one asks; false (message in
// `error`) when the record cannot be played here.
bool TakeRecordedOptions(const Engine::RunRecord& record, AppOptions& options, std::string& error) {
    // The record names the server addresses it used; the environment of this shell must not.
    using HalvaneInteractive::Shared::ServerSettings;
    unsetenv(ServerSettings::ServerVariable);
    unsetenv(ServerSettings::RegionServerVariable);
    // The parser expects the shape of main's arguments, so a program name fills slot 0 ahead of
    // the recorded ones.
    std::vector<std::string> args{"shadow-heist"};
    args.insert(args.end(), record.args.begin(), record.args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which must therefore stay unchanged until
    // parsing is done.
    for (std::string& a : args) argv.push_back(a.data());
    AppOptions recorded;
    if (!ParseAppOptions(static_cast<int>(argv.size()), argv.data(), recorded, error)) {
        error = "the record's options are not understood by this build: " + error;
        return false;
    }
    // Trace, frame stats and replay path belong to this invocation. They are carried over here
    // because the assignment below replaces `options` as a whole.
    recorded.trace = options.trace;
    recorded.frameStats = options.frameStats;
    recorded.replay = options.replay;
    recorded.screenshot.clear();
    // The recorded seed wins over the parsed one: a run started with seed 0 drew its own, and only
    // the record's header holds that value.
    recorded.seed = record.seed;
    recorded.headless = record.headless;
    // Assigned only after parsing succeeded, so a failed call leaves the caller's options as they
    // were.
    options = recorded;
    return true;
}

// An empty folder of the replay's own, removed when it ends.
struct ReplayFolder {
    std::filesystem::path path;
    ReplayFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "shadow-heist-replay-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so `pattern` holds the real name only after it
        // succeeds. On failure `path` stays empty, which main checks.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ReplayFolder() {
        std::error_code ec;
        // The error_code overload reports failure without throwing a filesystem error out of the
        // destructor; a folder that cannot be removed is left behind.
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    // A copy would own the same path, and the first of the two to be destroyed would delete the
    // folder under the other.
    ReplayFolder(const ReplayFolder&) = delete;
    ReplayFolder& operator=(const ReplayFolder&) = delete;
};
}  // namespace

// Sets up options, then the outputs and window settings, then the recorder or replayer, and only
// then starts the runtime and drives frames. Returns 2 for options that do not parse, 1 for a
// later failure and 0 otherwise.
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
    const std::string resources = Engine::Application::ResourcesFolder().string();
    std::optional<Engine::RunRecord> record;
    // Lives until main returns, early returns included, so the folder outlasts the runtime that
    // writes into it.
    std::optional<ReplayFolder> replayFolder;
    bool replayWindow = false;
    if (!options.replay.empty()) {
        record = Engine::RunReplayer::Load(options.replay, Engine::BuildVersion(resources), error);
        if (!record) {
            Fail(error);
            return 1;
        }
        if (!record->complete)
            std::fprintf(stderr, "shadow-heist: the record stops after frame %zu without its end (the recorded run did "
                         "not finish): replaying up to there\n", record->frames.size());
        // Worked out before TakeRecordedOptions overwrites options.headless with the recorded
        // value; afterwards this invocation's own choice is gone.
        replayWindow = !options.headless && !record->headless;
        if (!TakeRecordedOptions(*record, options, error)) {
            Fail(error);
            return 1;
        }
        replayFolder.emplace();
        if (replayFolder->path.empty()) {
            Fail("cannot make a data folder for the replay");
            return 1;
        }
        // Overrides any data folder named in the recorded arguments, so the replay does not write
        // into that one.
        options.dataDir = replayFolder->path.string();
    }
    if (!options.trace.empty() && !Engine::Trace::Open(options.trace)) return 1;
    App::FrameStats stats;
    if (!options.frameStats.empty()) {
        if (!stats.Open(options.frameStats, error)) {
            Fail(error);
            return 1;
        }
        // The observer keeps a reference to `stats`, which is declared in main's own scope and so
        // outlives the frame loops and the shutdown.
        Engine::Trace::AddObserver([&stats](const std::string& event, const Engine::Json&) { stats.Event(event); });
    }

    Engine::WindowSettings window = Engine::Graphics::GetWindowSettings();
    window.title = Engine::Application::ProductName();
    // A setting of 1280 by 720, for instance, becomes 720 by 1280.
    if (options.orientation == "portrait") std::swap(window.width, window.height);
    // A window run replayed without a screen behaves as a window run and draws nothing.
    window.headless = record && !replayWindow;
    Engine::Graphics::SetWindowSettings(window);

    std::optional<Engine::RunReplayer> replay;
    Engine::RunRecorder recorder;
    if (record) {
        replay.emplace(*record);
        if (!replay->Begin(options.dataDir, resources, error)) {
            Fail(error);
            return 1;
        }
    } else if (!options.record.empty()) {
        // Set ahead of Runtime::Start because the header below already reads DataFolder().
        if (!options.dataDir.empty()) Engine::Storage::SetDataFolder(options.dataDir);
        // A time-seeded generator would make the run unrepeatable: the record keeps the seed.
        while (options.seed == 0) options.seed = Engine::RandomGenerator::TimeSeeded().Raw()();
        Engine::RunRecord header;
        header.build = Engine::BuildVersion(resources);
        header.args = RecordedArguments(argc, argv, options);
        header.seed = options.seed;
        header.headless = options.headless;
        header.dataFolder = Engine::Storage::DataFolder().string();
        header.resourcesFolder = resources;
        std::vector<std::filesystem::path> own{options.trace, options.frameStats};
        if (!recorder.Begin(options.record, std::move(header), own, error)) {
            Fail(error);
            return 1;
        }
        for (const std::string& file : recorder.Omitted())
            std::fprintf(stderr, "shadow-heist: %s is over 1 MiB and left out of the record\n", file.c_str());
    }

    Engine::RuntimeOptions runtime;
    runtime.engine.headless = options.headless;
    runtime.engine.virtualStep = options.fixedDt;
    runtime.dataDir = options.dataDir;
    // Beside the executable (or where the environment says), so an installed copy runs anywhere.
    runtime.resourcesDir = resources;
    runtime.seed = options.seed;
    // Recorder and replayer both attach right after this start, so they join at the same point of
    // a run. At most one of them is active, since recording is set up only when there is no record
    // to play.
    Engine::Runtime::Start(runtime, App::GameStartup());
    if (replay) replay->Attach();
    if (recorder.IsOpen()) recorder.Attach();
    Engine::Log::Info("shadow-heist: resources in ", runtime.resourcesDir);
    // Checked while parsing; an empty address keeps the variable's or the settings asset's.
    HalvaneInteractive::Shared::ProductServer::SetBaseAddress(options.server);
    HalvaneInteractive::Shared::ProductServer::SetRegionAddress(options.regionServer);
    if (options.adFill) AdNetworkSDK::AdNetwork::Settings().FillRate = *options.adFill;
    if (options.adLatency) AdNetworkSDK::AdNetwork::Settings().LoadLatencySeconds = *options.adLatency;
    if (!options.orientation.empty())
        Engine::Application::SetOrientation(options.orientation == "portrait" ? Engine::ScreenOrientation::Portrait
                                                                                 : Engine::ScreenOrientation::Landscape);

    // A bot that played through the window is in the record's input already.
    if (!options.autoplay.empty() && !(replay && options.botThroughWindow)) {
        AutoplayBot::Settings bot;
        bot.reckless = options.autoplay == "reckless";
        bot.levels = options.levels;
        bot.choose = options.choose;
        bot.runLimit = options.runLimit;
        bot.revive = options.revive;
        // Text that does not parse leaves bot.consent untouched, so its default, Accept, stands.
        if (!options.consent.empty()) AutoplayBot::ParseConsentAnswer(options.consent, bot.consent);
        bot.throughWindow = options.botThroughWindow;
        AutoplayBot::Spawn(bot);
    }
    // Holds the first fatal event's message; later ones are ignored. The "error" field is used
    // when present, as with the bot's "bot_gave_up", otherwise the event's name. A replay installs
    // no such observer and is bounded by its frame count.
    std::string fatal;
    if (!replay && (options.headless || !options.autoplay.empty())) {
        Engine::Trace::AddObserver([&fatal](const std::string& event, const Engine::Json& fields) {
            if (fatal.empty() && EndsUnattendedRun(event)) fatal = fields.value("error", event);
        });
    }
    if (!options.show.empty()) opener = ScreenOpener::Spawn(options.show);
    // Comes after the observers and the bot are in place, so they can see the events that loading
    // the scene causes.
    Engine::SceneManager::LoadScene(options.scene);

    int exitCode = 0;
    long frame = 0;
    auto runFrame = [&] {
        if (!stats.IsOpen()) return Engine::EngineLoop::Frame();
        // The count never resets, so a frame's share is a difference: 1000 before and 1012 after
        // gives 12. Work on other threads is not included. The second reading is an argument of
        // Record, taken before its body runs, so allocations made inside Record stay out of this
        // frame's figure.
        size_t allocs = App::AllocationsOnThisThread();
        auto start = std::chrono::steady_clock::now();
        Engine::EngineLoop::Frame();
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
        stats.Record(frame, static_cast<uint32_t>(us), App::AllocationsOnThisThread() - allocs);
    };
    // The recorded frame count bounds the loop, not the frame or time limits, and a quit request
    // can end it sooner.
    for (size_t i = 0; replay && i < replay->FrameCount() && !Engine::Application::QuitRequested(); ++i) {
        replay->BeforeFrame(i);
        runFrame();
        ++frame;
    }
    // Called once more with the index just past the last frame: a record of 300 frames gets 0 to
    // 299 in the loop and 300 here.
    if (replay) replay->BeforeFrame(replay->FrameCount());
    while (!replay && !Engine::Application::QuitRequested()) {
        // Checked before the time limit, so an error raised in the last allowed frame still makes
        // the exit code 1.
        if (!fatal.empty()) {
            Fail(fatal);
            exitCode = 1;
            break;
        }
        if (TimeIsUp(options, frame)) {
            if (options.screenshot.empty()) break;
            // One more frame that is captured on its way to the screen.
            Engine::Graphics::RequestScreenshot(options.screenshot);
            // This extra frame does not advance `frame`: with a limit of 3 and a screenshot, four
            // frames run, and the stats record the last as number 3.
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
    // The runtime stops before the recorder, replayer, stats and trace are finished, so they are
    // still open for whatever shutdown produces. From here on a failure only sets the exit code
    // and the remaining outputs are still closed.
    Engine::Runtime::Stop();
    if (recorder.IsOpen() && !recorder.Finish(error)) {
        Fail(error);
        exitCode = 1;
    }
    if (replay) {
        replay->Finish();
        // Asked only after Finish, so a difference found while finishing counts too.
        if (replay->Diverged()) {
            Fail(replay->Divergence());
            exitCode = 1;
        } else {
            std::printf("replay: %zu frames played as recorded\n", replay->FrameCount());
        }
    }
    if (stats.IsOpen()) {
        App::FrameTimeSummary summary;
        if (!stats.Finish(summary)) {
            Fail("frame stats not written completely: " + options.frameStats);
            exitCode = 1;
        }
        // Printed even when the stats file could not be written completely.
        std::printf("%s\n", App::FormatSummary(summary).c_str());
    }
    // Closed last, after the runtime and the other outputs are done.
    if (!Engine::Trace::Close()) {
        Fail("trace not written completely: " + options.trace);
        exitCode = 1;
    }
    return exitCode;
}
