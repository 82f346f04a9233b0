/*
 * Turns the command line into an AppOptions and, for a recording, into the argument list a replay
 * starts from. Parsing has two stages: a loop takes the arguments from left to right and checks
 * each value on its own, then the rules between options run once the loop is done, so the order on
 * the command line does not matter to them. The first failure ends the parse with a message in
 * error, and fields stored before it keep their new values. RecordedArguments reads argv again
 * beside the parsed options, so it belongs after a successful parse.
 */
#include "AppOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <tuple>

#include "autoplay/AutoplayBot.h"
#include "autoplay/ScreenOpener.h"
#include "engine/Platform/Application.h"
#include "shared/ProductServer.h"

namespace {
// The whole text must be a number: "12x" stops before the end and "" yields no number, so both
// fail. from_chars takes no leading space or plus sign, and no minus sign for an unsigned T. It
// can still have written to out when this returns false, as "12x" stores 12, so out counts only
// after a true result.
template <class T> bool ParseNumber(std::string_view s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A server address from its option, or a check of its environment variable when the option
// leaves it unset: a mistyped variable stops the start instead of silently talking elsewhere.
bool CheckAddress(const std::string& address, const char* option, const char* variable, std::string& error) {
    using HalvaneInteractive::Shared::ProductServer;
    // Tracks where the value came from, so the message names the option or the variable the user
    // has to correct.
    std::string from = option;
    std::string value = address;
    // The option wins over the variable: with both set, the variable is not even looked at. A
    // value found in the environment is checked here but not copied into the options.
    if (value.empty()) {
        const char* set = std::getenv(variable);
        // A variable that is set but empty counts as unset, here and in RecordedArguments.
        if (!set || !*set) return true;
        value = set;
        from = variable;
    }
    if (ProductServer::IsValidAddress(value)) return true;
    error = from + " needs an http(s) base address such as http://127.0.0.1:8640, not '" + value + "'";
    return false;
}

// A duration that a run can reach: "nan", "inf" and values up to 0 would never end one.
bool ParseDuration(std::string_view s, double& out) { return ParseNumber(s, out) && std::isfinite(out) && out > 0; }
// Joins the names with commas and ends with the level form, so names A and B give "A, B or LevelN
// (level N from above)". Both the help text and the --show error use it, which keeps the two in
// step.
std::string ScreenList() {
    std::string list;
    for (const std::string& name : ScreenOpener::ScreenNames()) list += (list.empty() ? "" : ", ") + name;
    return list + " or LevelN (level N from above)";
}
}  // namespace

// Built on each call rather than kept as one literal, because the screen names and the resources
// variable's name are spliced in from the code that owns them.
std::string AppUsage() {
    return "usage: shadow-heist [options]\n"
           "  --headless              no window, no drawing (the rest behaves the same)\n"
           "  --data-dir DIR          persistent data folder (default: the per-user data folder)\n"
           "  --seconds S             run for S (> 0) seconds of game-loop time, then quit\n"
           "  --frames N              run N frames, then quit\n"
           "  --fixed-dt DT           virtual clock: every frame lasts DT seconds (headless default 1/60)\n"
           "  --seed N                seed of the shared random generator\n"
           "  --ad-fill RATE          ad-network stand-in: chance 0..1 that an ad load fills (default: its asset's)\n"
           "  --ad-latency SECONDS    ad-network stand-in: time an ad load takes (default: its asset's)\n"
           "  --orientation O         landscape or portrait\n"
           "  --screenshot FILE       write a PNG of the last frame when the run ends\n"
           "  --trace FILE            write one JSON object per line for each event\n"
           "  --frame-stats FILE      write one JSON line per frame (time, allocations, events) and print\n"
           "                          the frame-time summary at exit\n"
           "  --autoplay[=reckless]   a bot plays: patient by default, reckless walks straight on\n"
           "  --levels N              with --autoplay: quit after N finished runs\n"
           "  --revive                with --autoplay: after a loss, tap the revive button (once per level)\n"
           "                          and play on after its rewarded video\n"
           "  --consent ANSWER        with --autoplay: answer the privacy dialog with accept (default),\n"
           "                          decline (consent toggle off, then accept) or close\n"
           "  --choose N              with --autoplay: pick character N first\n"
           "  --run-limit S           with --autoplay: give up (exit 1) when a run lasts S seconds of game\n"
           "                          time (default 600)\n"
           "  --scene NAME            first scene to load (default SplashScreen)\n"
           "  --server URL            product server base address (scheme, host, port); also\n"
           "                          SHADOW_HEIST_SERVER (default: the settings asset's, loopback)\n"
           "  --region-server URL     base address of the consent flow's region endpoint; also\n"
           "                          SHADOW_HEIST_REGION_SERVER (default: the settings asset's, loopback)\n"
           "  --bot-input window      with --autoplay in a window: the bot taps buttons and drags the on-screen\n"
           "                          stick with finger events put into the window's event queue\n"
           "  --record FILE           write a record of everything the run takes from outside (frame times,\n"
           "                          input, web replies, clock, the data folder at the start) to FILE\n"
           "  --replay FILE           play a record again: the same run without window input, network or\n"
           "                          real clock (only --trace, --frame-stats and --headless go with it)\n"
           "  --show SCREEN           open SCREEN and end the run once it has settled (with --screenshot:\n"
           "                          its picture); SCREEN is one of " + ScreenList() + "\n"
           "  --help                  this text\n"
           "environment:\n"
           "  " + std::string(Engine::Application::ResourcesEnvVar) +
           "=DIR  the Resources folder to use (default: Resources beside the executable)\n";
}

bool ParseAppOptions(int argc, char** argv, AppOptions& o, std::string& error) {
    // These record that an option appeared, which its value cannot always show: "--run-limit 600"
    // stores the same number as the default, yet must still be refused without --autoplay.
    bool levelsGiven = false, chooseGiven = false, runLimitGiven = false;
    std::string_view notWithReplay;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Remembers the first option that may not accompany --replay; the verdict waits until
        // after the loop because --replay may come later. Values are not tested here, since
        // value() has already stepped past them: "--trace t --seed 4 --replay r" leaves "--seed".
        if (a != "--replay" && a != "--trace" && a != "--frame-stats" && a != "--headless" && notWithReplay.empty())
            notWithReplay = a;
        // Takes the next argument as the value, whatever it looks like, and advances the loop's
        // own i so that the loop does not read it as an option. It must be called at most once per
        // option, or it would swallow the following argument too.
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            // The comma form used throughout: the assignment binds tighter than the comma, so the
            // message is stored first and false is what gets returned.
            if (v.empty()) return error = "--data-dir needs a folder", false;
            o.dataDir = v;
        } else if (a == "--seconds") {
            double s;
            if (!value(v)) return false;
            // Parsed into a local first, so the optional is filled only by a valid value and stays
            // empty when the option is absent.
            if (!ParseDuration(v, s)) return error = "--seconds needs a positive number", false;
            o.seconds = s;
        } else if (a == "--frames") {
            long n;
            if (!value(v)) return false;
            // Zero is accepted here, unlike for --seconds, and remains distinct from an absent
            // option because the field is optional.
            if (!ParseNumber(v, n) || n < 0) return error = "--frames needs a non-negative integer", false;
            o.frames = n;
        } else if (a == "--fixed-dt") {
            float dt;
            if (!value(v)) return false;
            // Written as a negated range on purpose: from_chars accepts "nan", and every
            // comparison with NaN is false, so the negation rejects it, whereas "dt <= 0 || dt >
            // 1" would let it through.
            if (!ParseNumber(v, dt) || !(dt > 0 && dt <= 1)) return error = "--fixed-dt needs a step in (0, 1]", false;
            o.fixedDt = dt;
        } else if (a == "--ad-fill") {
            if (!value(v)) return false;
            float rate = -1;
            // Both ends are valid, so 0 (no load fills) differs from an empty optional, which
            // leaves the asset's rate in force. The negated range turns away NaN as well.
            if (!ParseNumber(v, rate) || !(rate >= 0 && rate <= 1)) return error = "--ad-fill needs a rate in [0, 1]", false;
            o.adFill = rate;
        } else if (a == "--ad-latency") {
            if (!value(v)) return false;
            float seconds = -1;
            if (!ParseNumber(v, seconds) || !(seconds >= 0 && seconds <= 60))
                return error = "--ad-latency needs seconds in [0, 60]", false;
            o.adLatency = seconds;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // The field is unsigned, so "-1" is refused instead of wrapping to a huge seed, and a
            // number too large for it fails too.
            if (!ParseNumber(v, o.seed)) return error = "--seed needs an unsigned integer", false;
        } else if (a == "--orientation") {
            if (!value(v)) return false;
            if (v != "landscape" && v != "portrait") return error = "--orientation is landscape or portrait", false;
            o.orientation = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            o.screenshot = v;
        } else if (a == "--trace") {
            if (!value(v)) return false;
            o.trace = v;
        } else if (a == "--frame-stats") {
            if (!value(v)) return false;
            o.frameStats = v;
        } else if (a == "--autoplay" || a == "--autoplay=patient") {
            // The two modes are matched by their exact spelling, so "--autoplay=fast" falls
            // through to the unknown option error. When both modes are given, the later one wins.
            o.autoplay = "patient";
        } else if (a == "--autoplay=reckless") {
            o.autoplay = "reckless";
        } else if (a == "--revive") {
            o.revive = true;
        } else if (a == "--consent") {
            if (!value(v)) return false;
            AutoplayBot::ConsentAnswer answer;
            // The parsed answer is thrown away: the call only proves that the word is valid, and
            // the options keep the text, whose emptiness later tells whether --consent was given.
            if (!AutoplayBot::ParseConsentAnswer(v, answer)) return error = "--consent is accept, decline or close", false;
            o.consent = v;
        } else if (a == "--levels") {
            if (!value(v)) return false;
            // At least 1, because 0 is the field's default and stands for no limit on the number
            // of runs.
            if (!ParseNumber(v, o.levels) || o.levels < 1) return error = "--levels needs a positive integer", false;
            levelsGiven = true;
        } else if (a == "--choose") {
            if (!value(v)) return false;
            // Index 0 is a real choice, which is why the field's default is -1. No upper bound is
            // checked at this point.
            if (!ParseNumber(v, o.choose) || o.choose < 0) return error = "--choose needs a character index", false;
            chooseGiven = true;
        } else if (a == "--run-limit") {
            if (!value(v)) return false;
            if (!ParseDuration(v, o.runLimit)) return error = "--run-limit needs a positive number of seconds", false;
            runLimitGiven = true;
        } else if (a == "--show") {
            if (!value(v)) return false;
            const auto& names = ScreenOpener::ScreenNames();
            // A listed name passes at once; other text must yield a level number of at least 1.
            if (std::find(names.begin(), names.end(), v) == names.end() && ScreenOpener::LevelOfView(v) < 1)
                return error = "--show needs one of " + ScreenList(), false;
            o.show = v;
        } else if (a == "--bot-input") {
            if (!value(v)) return false;
            if (v != "window" && v != "direct") return error = "--bot-input is window or direct", false;
            // "direct" stores false, the default, so it also undoes an earlier "window" and needs
            // neither --autoplay nor a window.
            o.botThroughWindow = v == "window";
        } else if (a == "--record") {
            if (!value(v)) return false;
            // An empty path is refused because later checks read an empty string as "not given";
            // the run would go ahead without recording. The same holds for --replay.
            if (v.empty()) return error = "--record needs a file", false;
            o.record = v;
        } else if (a == "--replay") {
            if (!value(v)) return false;
            if (v.empty()) return error = "--replay needs a file", false;
            o.replay = v;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            o.scene = v;
        } else if (a == "--server") {
            if (!value(v)) return false;
            // An empty address would look like an absent option and let the environment variable
            // take over unnoticed.
            if (v.empty()) return error = "--server needs an address", false;
            o.server = v;
        } else if (a == "--region-server") {
            if (!value(v)) return false;
            if (v.empty()) return error = "--region-server needs an address", false;
            o.regionServer = v;
        } else {
            error = "unknown option " + std::string(a) + " (see --help)";
            return false;
        }
    }
    // Since --record is not among the permitted companions, this also rules out recording a
    // replay.
    if (!o.replay.empty() && !notWithReplay.empty())
        return error = "--replay takes the run's options from the record; only --trace, --frame-stats and --headless go "
                       "with it, not " + std::string(notWithReplay), false;
    // A replay ends the checks here: the options they concern cannot be present, and the address
    // variables of the current environment are not examined. The headless clock default below is
    // skipped too, so fixedDt stays 0.
    if (!o.replay.empty()) return true;
    if (!o.record.empty() && !o.screenshot.empty())
        return error = "--record does not go with --screenshot (a replay draws nothing to capture)", false;
    using HalvaneInteractive::Shared::ServerSettings;
    if (!CheckAddress(o.server, "--server", ServerSettings::ServerVariable, error)) return false;
    if (!CheckAddress(o.regionServer, "--region-server", ServerSettings::RegionServerVariable, error)) return false;
    // Options that only the bot reads would be silently ignored without it.
    if (o.autoplay.empty()) {
        // Each entry pairs "was it given" with the name to report. The first hit in table order is
        // the one named, so "--choose 2 --levels 3" without --autoplay complains about --levels.
        for (auto [given, name] : {std::pair{levelsGiven, "--levels"}, {o.revive, "--revive"}, {chooseGiven, "--choose"},
                                   {runLimitGiven, "--run-limit"}, {!o.consent.empty(), "--consent"},
                                   {o.botThroughWindow, "--bot-input window"}})
            if (given) return error = std::string(name) + " needs --autoplay", false;
    }
    if (o.botThroughWindow && o.headless) return error = "--bot-input window needs a window", false;
    if (o.botThroughWindow && chooseGiven) return error = "--bot-input window does not go with --choose", false;
    if (o.headless && !o.screenshot.empty()) return error = "--screenshot needs a window (headless runs draw nothing)", false;
    // Zero can only mean that --fixed-dt was absent, as the parser refuses a zero step. Doing this
    // after the loop lets an explicit step win in either order: "--fixed-dt 0.02 --headless" keeps
    // 0.02.
    if (o.headless && o.fixedDt == 0) o.fixedDt = 1.0f / 60.0f;
    return true;
}

// Expects an argv that ParseAppOptions accepted, and the options it produced from it.
std::vector<std::string> RecordedArguments(int argc, char** argv, const AppOptions& options) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // All four take a value, so the extra step drops the value along with the option: "--seed
        // 7 --trace t --headless" becomes "--seed 7 --headless". A new option that only names an
        // output of this run has to be added here.
        if (a == "--record" || a == "--trace" || a == "--frame-stats" || a == "--data-dir") {
            ++i;
            continue;
        }
        args.emplace_back(a);
    }
    // A replay on another machine or in another shell must talk to the same addresses.
    using HalvaneInteractive::Shared::ServerSettings;
    for (auto [given, option, variable] : {std::tuple{&options.server, "--server", ServerSettings::ServerVariable},
                                           {&options.regionServer, "--region-server", ServerSettings::RegionServerVariable}}) {
        const char* set = std::getenv(variable);
        if (given->empty() && set && *set) args.insert(args.end(), {option, set});
    }
    return args;
}
