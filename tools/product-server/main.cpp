// product-server: the stand-in for the studio's product server, for development, tests and the
// default run. See Server.h for what it answers and DataFolder.h for its data folder.
#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/product-server/Server.h"

namespace {

// Turns the command line into one ServerOptions, starts a single server from it and then parks the
// main thread until a signal asks it to stop. Arguments are checked in order and the first bad one
// ends the run before any server exists. The exit code tells the cases apart: 2 for a bad
// argument, 1 when the server cannot start, 0 after the help text or a signalled stop.
const char* Usage =
    "usage: product-server [options]\n"
    "  --data DIR             data folder (default: the demo project next to the sources)\n"
    "  --host HOST            address to listen on (default 127.0.0.1)\n"
    "  --port N               port; 0 picks a free one (default 0); the address is printed\n"
    "  --log FILE             JSON-lines log of every request (method, path, fields in order)\n"
    "  --control FILE         JSON fault switches per path, re-read whenever the file changes\n"
    "  --fault PATH:SWITCHES  a fault for PATH ('*' for every path, /halvaneads/ads/ for creatives);\n"
    "                         SWITCHES, comma-separated: status=N, delay=MS, drop, truncate, reply=TEXT (last)\n"
    "  --region ANSWER        what the consent flow's region endpoint answers: data (region.json,\n"
    "                         the default), in-area (inside the area whatever it says) or fail (HTTP 503)\n"
    "  --help                 this text\n"
    "Prints \"product-server: listening on http://HOST:PORT\" once it serves; stops on SIGINT or SIGTERM.\n";

// The whole text must be a number: "80x" parses 80 but leaves the end pointer at the x, and empty
// text gives an error code. "70000" fails only the range check, after port has been overwritten,
// so the value is usable only on true.
bool ParsePort(std::string_view text, int& port) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), port);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && port >= 0 && port <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
    StandIn::ServerOptions options;
    options.dataDir = HS_PRODUCT_SERVER_DATA_DIR;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        // Past --help everything takes a value, so this runs before the name is looked up: a
        // trailing "--foo" is told it needs a value, not that it is unknown.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "product-server: %s\n", a.starts_with("--") ? (std::string(a) + " needs a value").c_str()
                                                                             : ("unknown argument " + std::string(a)).c_str());
            return 2;
        }
        // The next argument is taken whatever it looks like, so "--log --port" logs to a file
        // named "--port".
        std::string_view v = argv[++i];
        std::string error;
        if (a == "--data") {
            options.dataDir = v;
        } else if (a == "--host") {
            options.host = v;
        } else if (a == "--port") {
            if (!ParsePort(v, options.port)) error = "--port needs a port from 0 to 65535";
        } else if (a == "--log") {
            options.logPath = v;
        } else if (a == "--control") {
            options.controlPath = v;
        } else if (a == "--region") {
            if (!StandIn::ParseRegionAnswer(v, options.region)) error = "--region is data, in-area or fail";
        } else if (a == "--fault") {
            options.faults.AddFlag(v, error);
        } else {
            error = "unknown option " + std::string(a) + " (see --help)";
        }
        if (!error.empty()) {
            std::fprintf(stderr, "product-server: %s\n", error.c_str());
            return 2;
        }
    }

    // The signals are waited for below; blocked before any thread starts so none of the
    // server's threads takes them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the client has closed would otherwise kill the process; ignored, the
    // write fails with an error instead.
    signal(SIGPIPE, SIG_IGN);

    StandIn::Server server(options);
    std::string error;
    if (!server.Start(error)) {
        std::fprintf(stderr, "product-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("product-server: listening on %s\n", server.BaseUrl().c_str());
    // Stdout is block-buffered when piped, so without the flush a parent process waiting for the
    // chosen port would not see the line.
    std::fflush(stdout);
    int received = 0;
    // A signal that arrived during startup stays pending while blocked and is taken here at once.
    // Stop() then runs as ordinary code, not in a signal handler, so it may lock and join threads.
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}
