#pragma once
// The stand-in product server: every path the game posts to or downloads from, and the consent
// flow's region endpoint, answered from a data folder on a loopback port, with fault switches
// per path and a JSON-lines log of every request.
//
//   StandIn::ServerOptions options;
//   options.dataDir = "tools/product-server/data";
//   StandIn::Server server(options);
//   if (!server.Start(error)) ...;          // port 0 picks a free port
//   game.SetServer(server.BaseUrl());       // "http://127.0.0.1:<port>"
//   server.SetFault("/ptk/fetchproject.php", {.status = 500});
//
// Log lines: {"method","path","fields":[[name,value]...],"status","outcome","fault"}; the
// Signature's value is never written (the outcome says whether it matched).
// Requests are served on the server's own threads; every public operation is thread-safe.
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/product-server/DataFolder.h"
#include "tools/product-server/Faults.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace StandIn {

// The paths the stand-in answers.
namespace Paths {
inline constexpr const char* Project = "/ptk/fetchproject.php";
inline constexpr const char* Placements = "/ptk/fetchadplacements.php";
inline constexpr const char* Mediation = "/tg/fetchServerAdIds.php";
inline constexpr const char* PromotedProjects = "/halvaneads/scripts/fetchcpproject.php";
inline constexpr const char* CreativeList = "/halvaneads/scripts/fetchcpadurl.php";
inline constexpr const char* Creatives = "/halvaneads/ads/";  // + file link, GET
inline constexpr const char* Region = "/getconfig/pubvendors";  // GET
}  // namespace Paths

// What the region endpoint answers: the data folder's region.json, "in the area" whatever it
// says, or a failure (HTTP 503), so a test or a developer can see each branch of the consent flow.
enum class RegionAnswer { Data, InArea, Fail };

// "data", "in-area" or "fail"; false for anything else.
bool ParseRegionAnswer(std::string_view text, RegionAnswer& out);

struct ServerOptions {
    std::string dataDir;
    std::string host = "127.0.0.1";
    int port = 0;             // 0: a free port, see Port()
    std::string logPath;      // JSON-lines request log (truncated at start); empty: none
    std::string controlPath;  // fault control file, re-read whenever it changes; empty: none
    FaultTable faults;        // faults from the command line; control file entries win
    RegionAnswer region = RegionAnswer::Data;
};

class Server {
public:
    explicit Server(ServerOptions options);
    // Stops serving (Stop()).
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts serving on a thread of its own; returns once requests are accepted.
    // False with `error` when the data folder is missing or the port cannot be bound.
    bool Start(std::string& error);
    // Ends delays in progress and stops serving; waits for the serving thread. Safe to repeat.
    void Stop();
    // The bound port (after Start).
    int Port() const { return port; }
    // "http://<host>:<port>".
    std::string BaseUrl() const;

    // Replaces the fault of a path key (FaultTable keys; an empty fault removes it).
    void SetFault(const std::string& key, Fault fault);
    // Removes every fault set by SetFault or the command line.
    void ClearFaults();
    // Switches what the region endpoint answers from the next request on.
    void SetRegion(RegionAnswer answer);
    // The log lines so far, oldest first.
    std::vector<nlohmann::ordered_json> Requests() const;
    // Forgets the log lines kept for Requests() (the log file keeps them).
    void ClearRequests();

private:
    using AnswerFn = Answer (DataFolder::*)(const FormFields&) const;
    void Serve(const httplib::Request& req, httplib::Response& res, AnswerFn answer);
    void Respond(const httplib::Request& req, httplib::Response& res, Answer answer, const FormFields& fields);
    // The fault of `path` now, after re-reading the control file when it has changed.
    Fault CurrentFault(const std::string& path);
    // False when Stop() cut the delay short.
    bool Delay(int milliseconds);
    void Log(nlohmann::ordered_json line);
    Answer RegionReply();

    ServerOptions options;
    DataFolder data;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;  // guards everything below
    std::condition_variable stopped;
    bool stopping = false;
    FaultTable controlFaults;
    std::filesystem::file_time_type controlTime{};
    std::uintmax_t controlSize = 0;
    std::vector<nlohmann::ordered_json> requests;
    std::FILE* logFile = nullptr;
};

}  // namespace StandIn
