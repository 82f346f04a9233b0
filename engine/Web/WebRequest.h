#pragma once
// HTTP GET and form POST, asynchronous, finished on the main thread.
//
//   auto request = WebRequest::Post(url, {{"name", name}, {"score", "12"}});
//   co_await request;                         // or poll request->IsDone()
//   if (request->Succeeded()) Use(request->Text());
//
// A request starts at once and is driven by Pump(), which Install() hooks into the frame
// (FramePhase::AfterUpdate) and which never blocks: all transfers share one libcurl multi
// handle. Results, completion callbacks and observers are delivered only inside Pump(), so
// game code sees a request finish on the main thread, between Update and the routines.
// The engine holds every request until it finishes; dropping the returned pointer is fine.
// Each finished (not aborted) request writes a "request" trace event with its method, path,
// status (0 when no reply came) and whether it failed, before its callback runs.
//
// TLS peers and host names are verified; only http and https are spoken (also on redirects);
// replies larger than maxReplyBytes are cut off and reported as a network error.
//
// Main thread only.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/AsyncOperation.h"

namespace Engine {

class WebRequest;

// How a request ended, as a record of a run keeps it: what replaying the run hands back instead
// of the network's answer. `sequence` names the request (WebRequest::Sequence).
struct WebReply {
    std::uint64_t sequence = 0;
    int status = 0;
    bool networkError = false;
    bool httpError = false;
    std::string error;
    std::string body;
};

// Per-request settings.
struct WebRequestOptions {
    static constexpr std::size_t DefaultMaxReplyBytes = 16u << 20;

    // Largest reply body accepted (after decompression).
    std::size_t maxReplyBytes = DefaultMaxReplyBytes;
    // Time allowed to connect (including TLS), then for the whole transfer; 0 = no limit.
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds timeout{30'000};
    // Called once when the request finishes, inside Pump(); not called when it is aborted.
    std::function<void(const WebRequest&)> onComplete;
};

class WebRequest final : public AsyncOperation {
public:
    enum class Method { Get, Post };
    // Form fields, sent in this order.
    using Fields = std::vector<std::pair<std::string, std::string>>;

    // Starts a GET of the URL.
    static std::shared_ptr<WebRequest> Get(std::string url, WebRequestOptions options = {});
    // Starts a POST of the fields as application/x-www-form-urlencoded (each name and value
    // percent-encoded, in the given order).
    static std::shared_ptr<WebRequest> Post(std::string url, const Fields& fields, WebRequestOptions options = {});

    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // True once finished, failed or aborted; turns true only inside Pump() (or Abort/Shutdown).
    bool IsDone() const override { return done; }
    // Share of the reply received when its length is known; 1 when done.
    float Progress() const override;

    // The transfer failed: no connection, timeout, dropped connection, reply over the size
    // cap, refused URL, or aborted. Error() says which.
    bool IsNetworkError() const { return networkError; }
    // A reply arrived with status >= 400 (and no network error).
    bool IsHttpError() const { return httpError; }
    // Done with neither kind of error.
    bool Succeeded() const { return done && !networkError && !httpError; }
    // HTTP status of the reply, 0 when none arrived.
    int StatusCode() const { return statusCode; }
    // The reply body (empty after a network error); valid once done, as long as the request lives.
    const std::string& Text() const { return body; }
    std::span<const std::uint8_t> Bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
    }
    // Why the request failed ("" on success).
    const std::string& Error() const { return error; }

    // "GET" or "POST".
    const char* MethodName() const { return method == Method::Get ? "GET" : "POST"; }
    const std::string& Url() const { return url; }
    // The path part of the URL ("/api/score"), for logs and the trace.
    const std::string& Path() const { return path; }

    // Replaces the completion callback (see WebRequestOptions::onComplete). Set it before the
    // next Pump() to be sure to see the result.
    void SetOnComplete(std::function<void(const WebRequest&)> callback);
    // Stops the transfer now: done, network error "aborted", no callback or observer. No-op
    // when already done.
    void Abort();

    // Hooks Pump() into FramePhase::AfterUpdate; calling it again replaces the earlier hook.
    // The engine's services shut the requests down when the engine stops (EngineServices).
    static void Install();
    // Advances every transfer without blocking and hands back the ones that finished:
    // completion callbacks first, then observers, in the order they finished. Once a frame.
    static void Pump();
    // Aborts every request in flight (no callbacks), drops the observers and releases curl.
    // Requests made afterwards start a fresh session.
    static void Shutdown();
    // Called for every finished (not aborted) request after its own callback. Returns an id
    // for RemoveObserver.
    static int AddObserver(std::function<void(const WebRequest&)> observer);
    static void RemoveObserver(int id);
    // Requests started and not yet handed back.
    static std::size_t InFlightCount();

    // 1 for the first request since the engine started, 2 for the next, ...: a run that starts
    // its requests in the same order gives them the same numbers.
    std::uint64_t Sequence() const { return sequence; }
    // Record and replay. The tap sees each finished request as it is handed back, before its
    // trace event and callback. While a source is set no transfer starts: Pump asks it for the
    // replies due now (it returns false when there are no more this frame) and hands back the
    // requests they name, in that order. A reply for a request that was never made is dropped
    // with an error logged. Empty functions remove them; Shutdown removes both.
    static void SetDeliveryTap(std::function<void(const WebRequest&)> tap);
    static void SetReplySource(std::function<bool(WebReply& next)> source);

private:
    struct Transfer;
    friend struct WebRequestAccess;

    WebRequest(Method method, std::string url, WebRequestOptions options);
    static std::shared_ptr<WebRequest> Start(std::shared_ptr<WebRequest> request);

    Method method;
    std::string url;
    std::string path;
    WebRequestOptions options;
    std::string postBody;
    std::unique_ptr<Transfer> transfer;
    std::string body;
    std::string error;
    int statusCode = 0;
    std::uint64_t sequence = 0;
    bool done = false;
    bool networkError = false;
    bool httpError = false;
};

}  // namespace Engine
