/*
 * Runs an HTTP server on its own thread, routes request paths to DataFolder methods, bends the
 * answers by the configured faults and logs the requests. Start binds the port, launches the
 * thread and waits until it listens; Stop wakes delayed handlers and joins it. A form goes through
 * Serve to a DataFolder method and then to Respond, where the other routes join. Handlers run on
 * several threads, so the mutex guards the region, the faults, the control file's state, the
 * stopping flag and the log.
 */
#include "tools/product-server/Server.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <httplib.h>

namespace StandIn {

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// Forms are a few short fields; anything bigger is not the game talking.
constexpr size_t MaxFormBytes = 64 * 1024;

// Cuts the connection a request came on, before any byte of a reply: the server shuts down the
// socket whose two ends are the request's, and the reply httplib then writes goes nowhere.
// httplib hands a handler no socket, so it is found among the process's descriptors.
void DropConnection(const httplib::Request& req) {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0') continue;
        sockaddr_storage local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        if (::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLength) != 0) continue;
        if (::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;
        auto portOf = [](const sockaddr_storage& a) {
            if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
            if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
            return static_cast<uint16_t>(0);
        };
        // Connections to this server share the local port; the remote port tells them apart.
        if (portOf(local) == req.local_port && portOf(peer) == req.remote_port) {
            ::shutdown(static_cast<int>(fd), SHUT_RDWR);
            break;
        }
    }
    ::closedir(dir);
}

// A path as a handler pattern: httplib matches handlers as regular expressions.
std::string Literal(std::string_view path) {
    // /a.php becomes /a\.php, since a bare dot would match any character. Other pattern characters
    // pass through unescaped, so the path must not hold them.
    std::string out;
    for (char c : path) {
        if (c == '.') out += '\\';
        out += c;
    }
    return out;
}

// Pairs in an array, not an object, keep the order and the repeats of the form. Signature values
// are hidden here, before the line reaches the file or Requests().
Json FieldsForLog(const FormFields& fields) {
    Json list = Json::array();
    for (const auto& [name, value] : fields) list.push_back(Json::array({name, name == "Signature" ? "<hidden>" : value}));
    return list;
}

}  // namespace

// data reads this->options because the parameter of that name has been moved from by then. This
// relies on options being declared before data, as members are initialised in declaration order.
Server::Server(ServerOptions options) : options(std::move(options)), data(this->options.dataDir) {}

// The server thread is joined before the log is closed, because a handler still running could
// write to it.
Server::~Server() {
    Stop();
    if (logFile) std::fclose(logFile);
}

bool Server::Start(std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(options.dataDir) / "projects", ec)) {
        error = "no data folder with projects/ at '" + options.dataDir + "'";
        return false;
    }
    if (!options.logPath.empty() && !logFile) {
        logFile = std::fopen(options.logPath.c_str(), "w");
        if (!logFile) {
            error = "cannot write the request log '" + options.logPath + "'";
            return false;
        }
    }
    http = std::make_unique<httplib::Server>();
    http->set_payload_max_length(MaxFormBytes);
    auto post = [this](const char* path, AnswerFn answer) {
        http->Post(Literal(path), [this, answer](const httplib::Request& req, httplib::Response& res) { Serve(req, res, answer); });
    };
    post(Paths::Project, &DataFolder::FetchProject);
    post(Paths::Placements, &DataFolder::FetchPlacements);
    post(Paths::Mediation, &DataFolder::FetchMediation);
    post(Paths::PromotedProjects, &DataFolder::FetchPromotedProjects);
    post(Paths::CreativeList, &DataFolder::FetchCreativeList);
    http->Get(std::string(Paths::Creatives) + "(.+)", [this](const httplib::Request& req, httplib::Response& res) {
        Respond(req, res, data.Creative(req.matches[1].str()), {});
    });
    http->Get(Literal(Paths::Region),
              [this](const httplib::Request& req, httplib::Response& res) { Respond(req, res, RegionReply(), {}); });
    // Everything else is logged too: a wrong path is the first thing to look for.
    auto unknown = [this](const httplib::Request& req, httplib::Response& res) {
        Answer a;
        a.status = 404;
        a.body = "Failed: no such path";
        a.outcome = "not found";
        Respond(req, res, std::move(a), req.method == "POST" ? ParseForm(req.body).value_or(FormFields{}) : FormFields{});
    };
    // httplib tries handlers in the order they were added, so these two must stay last or they
    // would swallow the routes above.
    http->Get(".*", unknown);
    http->Post(".*", unknown);

    // Port 0 lets the system pick a free one, returned here; a fixed port is bound in the
    // condition below. Both happen before the thread starts, so port is final when requests are
    // handled.
    port = options.port == 0 ? http->bind_to_any_port(options.host) : options.port;
    if (port <= 0 || (options.port != 0 && !http->bind_to_port(options.host, options.port))) {
        error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
        return false;
    }
    {
        // Left true by an earlier Stop, the flag would end delays at once.
        std::lock_guard lock(mutex);
        stopping = false;
    }
    // thread must not be joinable here, as assigning over such a std::thread ends the program: a
    // second Start needs a Stop first.
    thread = std::thread([this] { http->listen_after_bind(); });
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!http->is_running() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!http->is_running()) {
        error = "the server did not start";
        Stop();
        return false;
    }
    return true;
}

// The flag is set and announced before the join, since a handler inside Delay would otherwise hold
// the join up for the rest of its wait. A repeated call finds no thread to join.
void Server::Stop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    stopped.notify_all();
    if (http) http->stop();
    if (thread.joinable()) thread.join();
}

bool ParseRegionAnswer(std::string_view text, RegionAnswer& out) {
    if (text == "data") out = RegionAnswer::Data;
    else if (text == "in-area") out = RegionAnswer::InArea;
    else if (text == "fail") out = RegionAnswer::Fail;
    else return false;
    return true;
}

Answer Server::RegionReply() {
    RegionAnswer answer;
    {
        // Copied out so that the mutex is free again before the data folder is read.
        std::lock_guard lock(mutex);
        answer = options.region;
    }
    Answer a;
    switch (answer) {
        case RegionAnswer::Data: return data.RegionConfig();
        case RegionAnswer::InArea:
            a.body = Json{{"is_request_in_eea_or_unknown", true}}.dump();
            a.contentType = "application/json";
            a.outcome = "in the area (switch)";
            return a;
        case RegionAnswer::Fail:
            a.status = 503;
            a.body = "Failed: the region service is unavailable";
            a.outcome = "region failure (switch)";
            return a;
    }
    return data.RegionConfig();
}

void Server::SetRegion(RegionAnswer answer) {
    std::lock_guard lock(mutex);
    options.region = answer;
}

std::string Server::BaseUrl() const { return "http://" + options.host + ":" + std::to_string(port); }

void Server::SetFault(const std::string& key, Fault fault) {
    std::lock_guard lock(mutex);
    options.faults.Set(key, std::move(fault));
}

void Server::ClearFaults() {
    std::lock_guard lock(mutex);
    options.faults.Clear();
}

std::vector<Json> Server::Requests() const {
    std::lock_guard lock(mutex);
    return requests;
}

void Server::ClearRequests() {
    std::lock_guard lock(mutex);
    requests.clear();
}

// A malformed form is refused with words in the body and status 200, Answer's default. It still
// passes through Respond, so it is logged and faults apply to it.
void Server::Serve(const httplib::Request& req, httplib::Response& res, AnswerFn answer) {
    auto fields = ParseForm(req.body);
    if (!fields) {
        Answer a;
        a.body = "Invalid request: the body is not a URL-encoded form";
        a.outcome = "bad request";
        Respond(req, res, std::move(a), {});
        return;
    }
    Respond(req, res, (data.*answer)(*fields), *fields);
}

// The switches apply in a fixed order: delay, drop, reply, status, truncate. With
// status=500,delay=200 the client waits 200 ms and gets Failed: HTTP 500; adding reply=Sorry keeps
// the 500 but sends Sorry. The logged outcome names the last switch that changed the answer.
void Server::Respond(const httplib::Request& req, httplib::Response& res, Answer answer, const FormFields& fields) {
    const Fault fault = CurrentFault(req.path);
    Json line;
    line["method"] = req.method;
    line["path"] = req.path;
    line["fields"] = FieldsForLog(fields);
    if (!fault.Empty()) line["fault"] = fault.Describe();

    if (fault.delayMs > 0 && !Delay(fault.delayMs)) {
        res.status = 503;
        line["status"] = 503;
        line["outcome"] = "server stopping";
        Log(std::move(line));
        return;
    }
    if (fault.drop) {
        // Logged first: the client may read the log as soon as its connection ends.
        line["status"] = 0;
        line["outcome"] = "dropped";
        Log(std::move(line));
        DropConnection(req);
        return;
    }
    if (fault.reply) {
        answer.body = *fault.reply;
        answer.outcome = "fault reply";
    }
    if (fault.status) {
        if (!fault.reply && fault.status >= 400) answer.body = "Failed: HTTP " + std::to_string(fault.status);
        answer.status = fault.status;
        answer.outcome = "fault status";
    }
    res.status = answer.status;
    if (fault.truncate && !answer.body.empty()) {
        // The whole length is announced and half the body sent; then the connection ends.
        auto body = std::make_shared<std::string>(std::move(answer.body));
        // The provider runs after this method has returned, so it shares ownership of the body.
        res.set_content_provider(body->size(), answer.contentType,
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                     // httplib calls the provider until the announced length is
                                     // reached. For 100 bytes the first call, at offset 0, writes
                                     // 50; the second comes with offset 50, and false makes
                                     // httplib give up the connection.
                                     if (offset > 0) return false;
                                     sink.write(body->data(), body->size() / 2);
                                     return true;
                                 });
        answer.outcome = "truncated";
    } else {
        res.set_content(answer.body, answer.contentType);
    }
    line["status"] = answer.status;
    line["outcome"] = answer.outcome;
    // httplib sends the reply after the handler returns, so the line is in the log before the
    // client has its answer.
    Log(std::move(line));
}

// Lays the control file's entries by key over a copy of the flag and SetFault entries, so deleting
// an entry from the file brings back the one beneath. The file is read again when its time or size
// changes; the mutex covers this cache too.
Fault Server::CurrentFault(const std::string& path) {
    std::lock_guard lock(mutex);
    FaultTable table = options.faults;
    if (!options.controlPath.empty()) {
        std::error_code ec;
        auto time = std::filesystem::last_write_time(options.controlPath, ec);
        auto size = ec ? 0 : std::filesystem::file_size(options.controlPath, ec);
        if (ec) {
            controlFaults.Clear();  // no control file: no control faults
            controlTime = {};
            controlSize = 0;
        } else if (time != controlTime || size != controlSize) {
            // Stored before parsing, so a malformed file is reported once and not on each request
            // until it is edited.
            controlTime = time;
            controlSize = size;
            std::ifstream in(options.controlPath, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string error;
            if (auto parsed = FaultTable::FromJson(text, error))
                controlFaults = std::move(*parsed);
            else
                std::fprintf(stderr, "product-server: %s: %s (keeping the faults before it)\n",
                             options.controlPath.c_str(), error.c_str());
        }
        table.MergeFrom(controlFaults);
    }
    const Fault* fault = table.Find(path);
    return fault ? *fault : Fault{};
}

// True after the full wait, false when Stop cut it short. Waiting releases the mutex, so other
// requests go on meanwhile.
bool Server::Delay(int milliseconds) {
    std::unique_lock lock(mutex);
    return !stopped.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping; });
}

void Server::Log(Json line) {
    // One lock covers both places, so lines from concurrent requests neither mix nor differ in
    // order between the file and the list.
    std::lock_guard lock(mutex);
    if (logFile) {
        // Fields are the client's bytes: invalid UTF-8 is written replaced, not thrown on.
        std::fputs((line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n").c_str(), logFile);
        std::fflush(logFile);
    }
    requests.push_back(std::move(line));
}

}  // namespace StandIn
