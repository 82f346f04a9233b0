#include "engine/Web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <thread>

#include "engine/Core/FrameHooks.h"
#include "engine/Core/Log.h"
#include "engine/Core/StringCompare.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Platform/Application.h"
#include "engine/Time/Time.h"
#include "engine/Web/Internal/WebWorker.h"

namespace Engine {

using WebInternal::WebTransfer;

namespace {

struct WebState {
    bool curlReady = false;
    std::thread::id mainThread;
    WebInternal::WebWorker worker;
    // In flight, in the order started; a request leaves only when it is handed back or aborted.
    std::vector<std::shared_ptr<WebRequest>> active;
    // Reused by every Pump so a quiet frame allocates nothing: the transfers handed back by the
    // worker, then those that never reached it.
    std::vector<std::shared_ptr<WebTransfer>> arrived;
    std::vector<std::shared_ptr<WebTransfer>> notStarted;
    std::vector<std::pair<int, std::function<void(const WebRequest&)>>> observers;
    int nextObserverId = 1;
    bool pumping = false;
    int pumpHook = 0;
    std::uint64_t nextSequence = 1;
    std::function<void(const WebRequest&)> deliveryTap;
    std::function<bool(std::uint64_t&, WebReply&)> replySource;
    WebReply replayed;  // reused by every replayed Pump

    // Process exit without Shutdown: the transfer thread stops before the requests go.
    ~WebState() { worker.Stop(); }
};

WebState& State() {
    static WebState s;
    return s;
}

void AssertMainThread() {
    [[maybe_unused]] auto& s = State();
    assert(s.mainThread == std::thread::id() || s.mainThread == std::this_thread::get_id());
}

bool EnsureWorker() {
    auto& s = State();
    if (!s.curlReady) {
        // Before any thread of ours uses curl: its global set-up is not thread-safe.
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            Log::Error("WebRequest: curl_global_init failed");
            return false;
        }
        s.curlReady = true;
        s.mainThread = std::this_thread::get_id();
    }
    return s.worker.Start(Application::ProductName() + "/" + Application::Version());
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Our own encoder instead of curl_easy_escape: it needs no handle and cannot fail, and the
// byte-for-byte output (UTF-8 kept as %XX of its bytes, space as %20) is what servers decode.
void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        }
    }
}

std::string EncodeForm(const WebRequest::Fields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        AppendEscaped(out, name);
        out += '=';
        AppendEscaped(out, value);
    }
    return out;
}

std::string PathOf(const std::string& url) {
    std::string path;
    if (CURLU* parsed = curl_url()) {
        char* part = nullptr;
        if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PATH, &part, 0) == CURLUE_OK && part) {
            path = part;
        }
        curl_free(part);
        curl_url_cleanup(parsed);
    }
    return path.empty() ? url : path;
}

}  // namespace

struct WebRequestAccess {
    // The one place where a finished reply reaches its request, on the main thread inside
    // Pump(): the request takes the reply, turns done, is traced, then its callback and the
    // observers run. A recorded reply handed over here looks exactly like a fresh one.
    static void DeliverReply(WebRequest& r, WebReply reply) {
        r.reply = std::move(reply);
        r.done = true;
        r.transfer.reset();
        if (!r.reply.error.empty()) {
            r.networkError = true;
            r.error = r.reply.error;
        } else if (r.reply.status >= 400) {
            r.httpError = true;
            r.error = "HTTP " + std::to_string(r.reply.status);
        }
        if (State().deliveryTap) State().deliveryTap(r);
        // Traced before the callback runs, so what the reply sets off follows it in the trace.
        Trace::Write("request", {{"method", r.MethodName()},
                                 {"path", r.path},
                                 {"status", r.reply.status},
                                 {"error", r.networkError || r.httpError}});
        if (r.options.onComplete) r.options.onComplete(r);
        // Snapshot: an observer may add or remove observers.
        auto observers = State().observers;
        for (auto& [id, fn] : observers) fn(r);
    }

    static void MarkAborted(WebRequest& r) {
        r.transfer.reset();
        r.done = true;
        r.networkError = true;
        r.reply = {};
        r.error = "aborted";
    }

    static const std::shared_ptr<WebTransfer>& Transfer(const WebRequest& r) { return r.transfer; }
};

WebRequest::WebRequest(Method method, std::string url, WebRequestOptions options)
    : method(method), url(std::move(url)), options(std::move(options)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
    return Start(std::shared_ptr<WebRequest>(new WebRequest(Method::Get, std::move(url), std::move(options))), {});
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const Fields& fields, WebRequestOptions options) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest(Method::Post, std::move(url), std::move(options)));
    return Start(std::move(request), EncodeForm(fields));
}

std::shared_ptr<WebRequest> WebRequest::Start(std::shared_ptr<WebRequest> request, std::string postBody) {
    AssertMainThread();
    auto& s = State();
    request->path = PathOf(request->url);
    request->sequence = s.nextSequence++;
    if (s.replySource) {
        // Replayed: the record answers it, the network never sees it.
        s.active.push_back(request);
        return request;
    }
    auto transfer = std::make_shared<WebTransfer>();
    transfer->url = request->url;
    transfer->post = request->method == Method::Post;
    transfer->postBody = std::move(postBody);
    transfer->maxReplyBytes = request->options.maxReplyBytes;
    transfer->connectTimeout = request->options.connectTimeout;
    transfer->timeout = request->options.timeout;
    request->transfer = transfer;
    // A request that cannot start still finishes through Pump like any other, so callers
    // have one code path for results.
    if (EnsureWorker()) {
        s.worker.Add(std::move(transfer));
    } else {
        transfer->reply.error = "network unavailable (curl could not start)";
        s.notStarted.push_back(std::move(transfer));
    }
    s.active.push_back(request);
    return request;
}

float WebRequest::Progress() const {
    if (done) return 1.0f;
    if (!transfer) return 0.0f;
    auto expected = transfer->expected.load(std::memory_order_relaxed);
    if (expected <= 0) return 0.0f;
    auto received = static_cast<double>(transfer->received.load(std::memory_order_relaxed));
    return std::min(0.99f, static_cast<float>(received / static_cast<double>(expected)));
}

std::optional<std::string_view> WebRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : reply.headers)
        if (EqualsIgnoreCase(key, name)) return value;
    return std::nullopt;
}

void WebRequest::SetOnComplete(std::function<void(const WebRequest&)> callback) {
    options.onComplete = std::move(callback);
}

void WebRequest::Abort() {
    AssertMainThread();
    if (done) return;
    auto& s = State();
    if (transfer && s.worker.Running()) s.worker.Cancel(transfer);
    WebRequestAccess::MarkAborted(*this);
    std::erase_if(s.active, [this](const std::shared_ptr<WebRequest>& r) { return r.get() == this; });
}

void WebRequest::Install() {
    auto& s = State();
    // Ids of a cleared hook table are unknown to it: removing them is a harmless no-op.
    FrameHooks::Remove(s.pumpHook);
    s.pumpHook = FrameHooks::Add(FramePhase::AfterUpdate, [](float) { Pump(); });
}

void WebRequest::Pump() {
    AssertMainThread();
    auto& s = State();
    // A callback that pumps again would hand back requests out of order.
    if (s.pumping || (s.active.empty() && !s.replySource)) return;
    s.pumping = true;
    // A callback that throws must not leave the pump locked or stale results queued.
    struct PumpGuard {
        WebState& s;
        ~PumpGuard() {
            s.arrived.clear();
            s.pumping = false;
        }
    } guard{s};
    if (s.replySource) {
        std::uint64_t sequence = 0;
        while (s.replySource(sequence, s.replayed)) {
            auto it = std::find_if(s.active.begin(), s.active.end(), [&](const auto& r) { return r->Sequence() == sequence; });
            if (it == s.active.end()) {
                Log::Error("WebRequest: the replayed reply to request ", sequence, " has no request waiting for it");
                continue;
            }
            std::shared_ptr<WebRequest> request = std::move(*it);
            s.active.erase(it);
            WebRequestAccess::DeliverReply(*request, std::move(s.replayed));
        }
        return;
    }
    if (s.worker.Running()) {
        // On the virtual clock (tests, headless runs) frames come much faster than real time: the
        // transfer thread first reads what is already on its sockets, as a pump on this thread
        // did, so a reply that is there comes back on the same frame whatever the thread timing.
        // On the real clock the frame never waits.
        if (Time::IsVirtual()) s.worker.Sync();
        s.worker.TakeFinished(s.arrived);
    }
    for (auto& t : s.notStarted) s.arrived.push_back(std::move(t));
    s.notStarted.clear();
    for (size_t i = 0; i < s.arrived.size(); ++i) {
        const std::shared_ptr<WebTransfer>& t = s.arrived[i];
        // A request aborted meanwhile (also by an earlier callback of this pump) is not handed back.
        auto it = std::find_if(s.active.begin(), s.active.end(),
                               [&t](const auto& r) { return WebRequestAccess::Transfer(*r) == t; });
        if (it == s.active.end()) continue;
        std::shared_ptr<WebRequest> request = std::move(*it);
        s.active.erase(it);
        WebRequestAccess::DeliverReply(*request, std::move(t->reply));
    }
}

void WebRequest::Shutdown() {
    auto& s = State();
    s.worker.Stop();
    auto active = std::move(s.active);
    s.active.clear();
    for (auto& request : active) WebRequestAccess::MarkAborted(*request);
    s.notStarted.clear();
    s.observers.clear();
    s.deliveryTap = nullptr;
    s.replySource = nullptr;
    s.nextSequence = 1;
    if (s.curlReady) {
        curl_global_cleanup();
        s.curlReady = false;
    }
    s.mainThread = std::thread::id();
}

int WebRequest::AddObserver(std::function<void(const WebRequest&)> observer) {
    auto& s = State();
    s.observers.emplace_back(s.nextObserverId, std::move(observer));
    return s.nextObserverId++;
}

void WebRequest::RemoveObserver(int id) {
    std::erase_if(State().observers, [id](const auto& entry) { return entry.first == id; });
}

std::size_t WebRequest::InFlightCount() { return State().active.size(); }

void WebRequest::SetDeliveryTap(std::function<void(const WebRequest&)> tap) { State().deliveryTap = std::move(tap); }
void WebRequest::SetReplySource(std::function<bool(std::uint64_t&, WebReply&)> source) {
    State().replySource = std::move(source);
}

}  // namespace Engine
