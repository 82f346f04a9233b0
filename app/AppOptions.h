#pragma once
// Command-line options of the executable.
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;
    std::string dataDir;
    std::optional<double> seconds;     // run this long, then quit
    std::optional<long> frames;        // run this many frames, then quit
    float fixedDt = 0;                 // > 0: virtual clock; headless defaults to 1/60
    unsigned seed = 0;
    std::optional<float> adFill;       // the ad-network stand-in's fill rate; none: its asset's
    std::optional<float> adLatency;    // its load latency in seconds; none: its asset's
    std::string orientation;           // "landscape" | "portrait" | "" (the build setting)
    std::string screenshot;            // PNG written when the run ends
    std::string trace;                 // JSON-lines event trace
    std::string frameStats;            // JSON-lines per-frame profile
    std::string autoplay;              // "" off, "patient" or "reckless"
    int levels = 0;                    // with autoplay: quit after this many finished runs
    int choose = -1;                   // with autoplay: character to pick first
    bool revive = false;               // with autoplay: take a lost run's revive offer
    std::string consent;               // with autoplay: "accept" (default), "decline" or "close"
    double runLimit = 600;             // with autoplay: game seconds a run may last before the bot gives up
    std::string scene = "SplashScreen";
    std::string server;                // product server base address; "" the settings asset's
    std::string regionServer;          // region endpoint base address; "" the settings asset's
    std::string show;                  // a screen to open; the run ends once it has settled
    bool botThroughWindow = false;     // with autoplay: the bot taps and drags through the window's input
    std::string record;                // write a record of the run here
    std::string replay;                // play this record again instead of a new run
    bool help = false;
};

// The options of a run as a record keeps them: argv without the program name and the options
// that only name where this run writes (--record, --trace, --frame-stats, --data-dir), with the
// server addresses that came from the environment made explicit.
std::vector<std::string> RecordedArguments(int argc, char** argv, const AppOptions& options);

// Parses argv; on a bad argument (or a server address variable that is set but invalid) returns
// false with a message in `error`.
bool ParseAppOptions(int argc, char** argv, AppOptions& out, std::string& error);
// The --help text.
std::string AppUsage();
