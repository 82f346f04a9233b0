/*
 * Runs HTTP requests on the main thread, on a curl multi handle kept in one static state. Start
 * numbers a request and puts it on the active list; Pump, hooked in after each update, lets curl
 * advance, moves completed requests to the finished list and then delivers them to the tap, the
 * trace, the request's own callback and the observers. With a reply source set, recorded replies
 * answer the requests instead of the network. Abort and Shutdown end requests without delivering
 * them.
 */
#include "engine/Web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <thread>

#include "engine/Core/FrameHooks.h"
#include "engine/Core/Log.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Platform/Application.h"

namespace Engine {

// The curl side of one request. curl is given the address of errorText, so this object sits on the
// heap and must outlive the easy handle.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    bool overCap = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

// Everything the requests share. The lists hold shared pointers, so a request whose caller kept no
// reference still lives until its callback has run.
struct WebState {
    CURLM* multi = nullptr;
    bool curlReady = false;
    std::thread::id mainThread;
    std::vector<std::shared_ptr<WebRequest>> active;
    // Reused by every Pump so a quiet frame allocates nothing.
    std::vector<std::shared_ptr<WebRequest>> finished;
    std::vector<std::pair<int, std::function<void(const WebRequest&)>>> observers;
    // Starts at 1, so 0 is free to mean no observer.
    int nextObserverId = 1;
    // True while Pump runs, delivery included; it blocks nested pumps and tells Shutdown to leave
    // the finished list alone.
    bool pumping = false;
    int pumpHook = 0;
    // Numbers requests in starting order, which is how a replayed reply finds its request;
    // Shutdown sets it back to 1.
    std::uint64_t nextSequence = 1;
    std::function<void(const WebRequest&)> deliveryTap;
    std::function<bool(WebReply&)> replySource;
    WebReply reply;  // reused by every replayed Pump

    // Process exit without Shutdown: requests release their handles while the multi handle
    // still exists.
    ~WebState() {
        finished.clear();
        active.clear();
        if (multi) curl_multi_cleanup(multi);
        multi = nullptr;
    }
};

WebState& State() {
    static WebState s;
    return s;
}

// Passes on any thread until EnsureCurl has recorded one. The attribute quiets the unused variable
// warning in builds where assert is empty.
void AssertMainThread() {
    [[maybe_unused]] auto& s = State();
    assert(s.mainThread == std::thread::id() || s.mainThread == std::this_thread::get_id());
}

// Sets curl up on first use and again after a Shutdown. The thread that gets here first becomes
// the main thread; if only the multi handle failed, the next call tries that alone.
bool EnsureCurl() {
    auto& s = State();
    if (!s.curlReady) {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            Log::Error("WebRequest: curl_global_init failed");
            return false;
        }
        s.curlReady = true;
        s.mainThread = std::this_thread::get_id();
    }
    if (!s.multi) s.multi = curl_multi_init();
    return s.multi != nullptr;
}

// The characters a URL may carry unescaped. The ranges are written out because isalnum depends on
// the locale.
bool IsUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Our own encoder instead of curl_easy_escape: it needs no handle and cannot fail, and the
// byte-for-byte output (UTF-8 kept as %XX of its bytes, space as %20) is what servers decode.
void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    // Read as unsigned, so bytes from 0x80 up give a valid table index: 0xC3 splits into 12 and 3
    // and comes out as %C3.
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

// The pairs (name, "a b") and (x, "1&2") become name=a%20b&x=1%262. A pair adds at least its '=',
// so testing for an empty string places the separators correctly even after an empty name.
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

// The path part of a URL, without host and query, for the trace: a URL with path /ads/list and
// query id=3 gives /ads/list. Text that curl cannot parse is returned whole.
std::string PathOf(const std::string& url) {
    std::string path;
    if (CURLU* parsed = curl_url()) {
        char* part = nullptr;
        if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PATH, &part, 0) == CURLUE_OK && part) {
            path = part;
        }
        // The text was copied into path above; curl_free accepts null, so the failed case needs no
        // branch.
        curl_free(part);
        curl_url_cleanup(parsed);
    }
    return path.empty() ? url : path;
}

}  // namespace

// Gathers the curl callbacks and the steps that change a request's state, from making its handle
// to delivering its result, so that the rest of the code need not touch those fields.
struct WebRequestAccess {
    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<WebRequest*>(user);
        size_t length = size * count;
        // Checked before appending, so the stored body never exceeds the cap. The flag lets Finish
        // tell this apart from other write errors.
        if (request->body.size() + length > request->options.maxReplyBytes) {
            request->transfer->overCap = true;
            return 0;  // anything but `length` makes curl stop with CURLE_WRITE_ERROR
        }
        request->body.append(data, length);
        return length;
    }

    // Returns a configured handle that is not yet on the multi handle, or null after freeing a
    // half-configured one. curl keeps plain pointers to the request, its error buffer and its post
    // body, which therefore must not move or change while the handle lives.
    static CURL* CreateEasy(WebRequest& r) {
        CURL* easy = curl_easy_init();
        if (!easy) return nullptr;
        // Built at the first request and reused for the later ones.
        static const std::string userAgent = Application::ProductName() + "/" + Application::Version();
        bool ok = curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str()) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_PRIVATE, &r) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestAccess::OnData) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, r.transfer->errorText) == CURLE_OK;
        // Signals would interrupt the game's own threads; the threaded resolver does not need them.
        ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        // Applies to redirects as well, so a server cannot send the transfer on to a file or
        // another protocol.
        ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
        // The ninth redirect in a row fails the request instead of being followed.
        ok = ok && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                                    static_cast<long>(r.options.connectTimeout.count())) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.options.timeout.count())) == CURLE_OK;
        // Refuses an announced oversize reply before its body is read; OnData catches the rest.
        ok = ok && curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                                    static_cast<curl_off_t>(r.options.maxReplyBytes)) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str()) == CURLE_OK;
        if (r.method == WebRequest::Method::Post) {
            ok = ok && curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK;
            ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.postBody.c_str()) == CURLE_OK;
            // Given explicitly so that curl does not measure the text with strlen.
            ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                        static_cast<curl_off_t>(r.postBody.size())) == CURLE_OK;
        }
        if (!ok) {
            curl_easy_cleanup(easy);
            return nullptr;
        }
        return easy;
    }

    // Detaches the easy handle from the multi handle and frees it.
    static void Release(WebRequest& r) {
        // Finish, MarkAborted and the destructor may each get here for the same request; after the
        // first time the null handle makes it a no-op.
        if (!r.transfer || !r.transfer->easy) return;
        if (State().multi) curl_multi_remove_handle(State().multi, r.transfer->easy);
        curl_easy_cleanup(r.transfer->easy);
        r.transfer->easy = nullptr;
    }

    // Settles a request one of three ways: success, an HTTP error that keeps its body, or a
    // network error that loses it. It changes only the request; moving it between the lists is
    // left to Pump.
    static void Finish(WebRequest& r, CURLcode result) {
        if (r.transfer->easy) {
            long status = 0;
            // Has to come before Release, which frees the handle being asked.
            curl_easy_getinfo(r.transfer->easy, CURLINFO_RESPONSE_CODE, &status);
            r.statusCode = static_cast<int>(status);
        }
        Release(r);
        r.done = true;
        // An error text that is already set comes from Start and means the request never ran.
        if (result == CURLE_OK && r.error.empty()) {
            // A 200 leaves both flags false; a 404 sets httpError and the text "HTTP 404", and the
            // body stays readable for servers that explain themselves there.
            if (r.statusCode >= 400) {
                r.httpError = true;
                r.error = "HTTP " + std::to_string(r.statusCode);
            }
            return;
        }
        r.networkError = true;
        // A cut-off body is worse than none: callers would parse half a reply.
        r.body.clear();
        r.body.shrink_to_fit();
        // Keeps the reason Start recorded, which says more than curl's general text.
        if (!r.error.empty()) return;
        if (r.transfer->overCap || result == CURLE_FILESIZE_EXCEEDED) {
            r.error = "reply is larger than " + std::to_string(r.options.maxReplyBytes) + " bytes";
        } else {
            r.error = curl_easy_strerror(result);
            if (r.transfer->errorText[0]) r.error += std::string(": ") + r.transfer->errorText;
        }
    }

    // Ends a request without telling its callback. Taking it off the active list is up to the
    // caller.
    static void MarkAborted(WebRequest& r) {
        Release(r);
        r.done = true;
        r.networkError = true;
        r.body.clear();
        r.error = "aborted";
    }

    static void Replay(WebRequest& r, WebReply& reply) {
        r.done = true;
        r.statusCode = reply.status;
        r.networkError = reply.networkError;
        r.httpError = reply.httpError;
        r.error = std::move(reply.error);
        r.body = std::move(reply.body);
    }

    // Hands one finished request out in a fixed order: tap, trace, its own callback, observers.
    // Called by Pump only after the request has left the active list.
    static void Deliver(const WebRequest& r) {
        if (State().deliveryTap) State().deliveryTap(r);
        // Traced before the callback runs, so what the reply sets off follows it in the trace.
        Trace::Write("request", {{"method", r.MethodName()},
                                 {"path", r.path},
                                 {"status", r.statusCode},
                                 {"error", r.networkError || r.httpError}});
        if (r.options.onComplete) r.options.onComplete(r);
        // Snapshot: an observer may add or remove observers.
        auto observers = State().observers;
        // An observer removed by an earlier one in this loop still gets this reply; one added here
        // starts with the next.
        for (auto& [id, fn] : observers) fn(r);
    }

    static void SetError(WebRequest& r, std::string text) { r.error = std::move(text); }
    static CURL* Easy(const WebRequest& r) { return r.transfer ? r.transfer->easy : nullptr; }
};

WebRequest::WebRequest(Method method, std::string url, WebRequestOptions options)
    : method(method), url(std::move(url)), options(std::move(options)), transfer(std::make_unique<Transfer>()) {}

// Frees the handle of a request dropped in mid-transfer, so curl cannot write into a request that
// is gone.
WebRequest::~WebRequest() { WebRequestAccess::Release(*this); }

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebRequestOptions options) {
    return Start(std::shared_ptr<WebRequest>(new WebRequest(Method::Get, std::move(url), std::move(options))));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const Fields& fields, WebRequestOptions options) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest(Method::Post, std::move(url), std::move(options)));
    // Must be filled before Start, which gives curl the address and the size of this string.
    request->postBody = EncodeForm(fields);
    return Start(std::move(request));
}

// Always returns the request, even if it could not be started: the reason is then in its error
// text and reaches the callback on a later pump, never from inside this call.
std::shared_ptr<WebRequest> WebRequest::Start(std::shared_ptr<WebRequest> request) {
    AssertMainThread();
    auto& s = State();
    request->path = PathOf(request->url);
    request->sequence = s.nextSequence++;
    // A request that cannot start still finishes through Pump like any other, so callers
    // have one code path for results.
    if (s.replySource) {
        // Replayed: the record answers it, the network never sees it.
    } else if (!EnsureCurl()) {
        WebRequestAccess::SetError(*request, "network unavailable (curl could not start)");
    } else if (CURL* easy = WebRequestAccess::CreateEasy(*request); !easy) {
        WebRequestAccess::SetError(*request, "cannot set up a transfer for '" + request->url + "'");
    } else if (curl_multi_add_handle(s.multi, easy) != CURLM_OK) {
        // The multi handle did not take it, so it is freed directly and the request keeps a null
        // handle.
        curl_easy_cleanup(easy);
        WebRequestAccess::SetError(*request, "cannot start a transfer for '" + request->url + "'");
    } else {
        // Stored only once the multi handle has it; Pump treats a null handle as a request that
        // never started.
        request->transfer->easy = easy;
    }
    // A callback may start a request during delivery: it lands on this list while Pump walks the
    // finished one, and so waits for the next pump.
    s.active.push_back(request);
    return request;
}

// With 300 of 1200 bytes in, this gives 0.25. It stays at 0 while the length is unknown and is
// held at 0.99 until done, so 1 means finished and not merely fully received.
float WebRequest::Progress() const {
    if (done) return 1.0f;
    CURL* easy = WebRequestAccess::Easy(*this);
    curl_off_t length = -1;
    if (!easy || curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length <= 0)
        return 0.0f;
    return std::min(0.99f, static_cast<float>(static_cast<double>(body.size()) / static_cast<double>(length)));
}

// Takes effect if set before the request is delivered; a request already delivered does not call
// it.
void WebRequest::SetOnComplete(std::function<void(const WebRequest&)> callback) {
    options.onComplete = std::move(callback);
}

// Has no effect on a finished request, so one that has completed but still awaits its turn in the
// current pump is delivered all the same.
void WebRequest::Abort() {
    AssertMainThread();
    if (done) return;
    WebRequestAccess::MarkAborted(*this);
    auto& active = State().active;
    // Last, because the list may hold the final reference: the request can be destroyed here and
    // its members must not be used afterwards.
    std::erase_if(active, [this](const std::shared_ptr<WebRequest>& r) { return r.get() == this; });
}

void WebRequest::Install() {
    auto& s = State();
    // Ids of a cleared hook table are unknown to it: removing them is a harmless no-op.
    FrameHooks::Remove(s.pumpHook);
    s.pumpHook = FrameHooks::Add(FramePhase::AfterUpdate, [](float) { Pump(); });
}

// One frame's work in two phases: first collect what has finished, then deliver it. No callback
// runs while the active list is being searched, so callbacks are free to start or abort requests.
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
            s.finished.clear();
            s.pumping = false;
        }
    } guard{s};
    if (s.replySource) {
        // Takes replies until the source has none left for this frame; requests without one stay
        // active and wait.
        while (s.replySource(s.reply)) {
            auto it = std::find_if(s.active.begin(), s.active.end(),
                                   [&](const auto& r) { return r->Sequence() == s.reply.sequence; });
            if (it == s.active.end()) {
                Log::Error("WebRequest: the replayed reply to request ", s.reply.sequence, " has no request waiting for it");
                continue;
            }
            WebRequestAccess::Replay(**it, s.reply);
            s.finished.push_back(std::move(*it));
            s.active.erase(it);
        }
        for (size_t i = 0; i < s.finished.size(); ++i) WebRequestAccess::Deliver(*s.finished[i]);
        // The network part is skipped entirely while a reply source is set.
        return;
    }
    if (s.multi) {
        int running = 0;
        CURLMcode code = curl_multi_perform(s.multi, &running);
        // Logged but not fatal: messages already queued for completed transfers are still read
        // below.
        if (code != CURLM_OK) Log::Error("WebRequest: curl_multi_perform: ", curl_multi_strerror(code));
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(s.multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            WebRequest* request = nullptr;
            // The handle carries the request's address, set in CreateEasy; the search then finds
            // the shared pointer that owns it.
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
            auto it = std::find_if(s.active.begin(), s.active.end(),
                                   [request](const auto& r) { return r.get() == request; });
            if (it == s.active.end()) continue;
            // The result is passed by value, as the message becomes invalid once Finish removes
            // the handle.
            WebRequestAccess::Finish(**it, message->data.result);
            // The finished list now owns the request and keeps it alive through its callback.
            s.finished.push_back(std::move(*it));
            s.active.erase(it);
        }
    }
    // Requests that never got a transfer (see Start) finish on this pump.
    for (size_t i = 0; i < s.active.size();) {
        // A live handle means curl is still at work. After an erase the index stays put, because
        // the next request has slid into its place.
        if (WebRequestAccess::Easy(*s.active[i])) {
            ++i;
            continue;
        }
        // The code only forces the failure branch. A request accepted under a reply source that
        // was later removed also ends here, with curl's own text.
        WebRequestAccess::Finish(*s.active[i], CURLE_FAILED_INIT);
        s.finished.push_back(std::move(s.active[i]));
        s.active.erase(s.active.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (size_t i = 0; i < s.finished.size(); ++i) WebRequestAccess::Deliver(*s.finished[i]);
}

// Aborts what is running and returns the module to its initial state, so a later request sets curl
// up afresh. The order matters: easy handles go first, then the multi handle, then curl's global
// state.
void WebRequest::Shutdown() {
    auto& s = State();
    // Moved to a local list, which keeps the requests alive until the end of this function while
    // the shared list already reads empty.
    auto active = std::move(s.active);
    s.active.clear();
    for (auto& request : active) WebRequestAccess::MarkAborted(*request);
    // Inside Pump (a callback shutting down) the finished list is still being delivered; it
    // holds the request whose callback is running, so Pump clears it when done.
    if (!s.pumping) s.finished.clear();
    s.observers.clear();
    s.deliveryTap = nullptr;
    s.replySource = nullptr;
    s.nextSequence = 1;
    if (s.multi) {
        curl_multi_cleanup(s.multi);
        s.multi = nullptr;
    }
    if (s.curlReady) {
        curl_global_cleanup();
        s.curlReady = false;
    }
    // Lets the next start of curl record a different thread.
    s.mainThread = std::thread::id();
}

int WebRequest::AddObserver(std::function<void(const WebRequest&)> observer) {
    auto& s = State();
    // Ids go on counting after a Shutdown, so a stale id cannot remove a newer observer.
    s.observers.emplace_back(s.nextObserverId, std::move(observer));
    return s.nextObserverId++;
}

// An unknown id is ignored. Removal during a delivery is allowed, since Deliver walks a copy of
// the list.
void WebRequest::RemoveObserver(int id) {
    std::erase_if(State().observers, [id](const auto& entry) { return entry.first == id; });
}

// Counts requests not yet finished, among them those that failed to start and wait for the next
// pump; ones collected for delivery are no longer counted.
std::size_t WebRequest::InFlightCount() { return State().active.size(); }

// An empty function removes the tap.
void WebRequest::SetDeliveryTap(std::function<void(const WebRequest&)> tap) { State().deliveryTap = std::move(tap); }
// Decides at Start whether a request uses the network, so it is best set before the first one:
// transfers already with curl make no progress while a source is set.
void WebRequest::SetReplySource(std::function<bool(WebReply&)> source) { State().replySource = std::move(source); }

}  // namespace Engine
