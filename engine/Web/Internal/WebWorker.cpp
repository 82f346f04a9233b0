/*
 * Runs HTTP transfers on one thread that owns a curl multi handle. Callers put transfers on the
 * adding and cancelling lists under the mutex and wake the thread; each pass of Run swaps those
 * lists out, starts and drops transfers, lets curl do what it can without blocking, and appends
 * the completed ones to the finished list for TakeFinished. Sync waits for a whole pass by means
 * of two counters. Start must succeed before the other calls are of use, and Stop ends the thread
 * before the multi handle is freed.
 */
#include "engine/Web/Internal/WebWorker.h"

#include <curl/curl.h>

#include <algorithm>

namespace Engine::WebInternal {

namespace {

// curl may write up to CURL_ERROR_SIZE bytes into the buffer, whose size the header spells as a
// plain number because it does not include curl.
static_assert(sizeof(WebTransfer::errorText) >= CURL_ERROR_SIZE);

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<WebTransfer*>(user);
    size_t length = size * count;
    std::string& body = t->reply.body;
    // With a cap of 1000 and 900 bytes held, a chunk of 200 would make 1100 and ends the transfer;
    // the 900 already stored are dropped later by Finish.
    if (body.size() + length > t->maxReplyBytes) {
        t->bodyOverCap = true;
        return 0;  // anything but `length` makes curl stop with CURLE_WRITE_ERROR
    }
    body.append(data, length);
    curl_off_t announced = -1;
    // Asked again on each chunk until curl reports a positive length; a reply without one leaves
    // expected at -1.
    if (t->expected.load(std::memory_order_relaxed) < 0 &&
        curl_easy_getinfo(static_cast<CURL*>(t->easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0)
        t->expected.store(announced, std::memory_order_relaxed);
    // Relaxed is enough for a progress figure: the body itself reaches the other thread only
    // through the locked finished list.
    t->received.store(body.size(), std::memory_order_relaxed);
    return length;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<WebTransfer*>(user);
    size_t length = size * count;
    if (TakeHeaderLine({data, length}, t->reply, t->headerBytes)) return length;
    t->headersOverCap = true;
    return 0;
}

// Builds the handle for one transfer, or returns null with nothing left to free if an option is
// refused. curl keeps plain pointers to the transfer, its error buffer and its post body, so the
// transfer must stay alive and unmoved until Release.
CURL* CreateEasy(WebTransfer& t, const std::string& userAgent) {
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PRIVATE, &t) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnData) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText) == CURLE_OK;
    // Signals would interrupt the game's own threads; the threaded resolver does not need them.
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.connectTimeout.count())) == CURLE_OK;
    // This limit spans the whole transfer, connecting included, and not just a pause between
    // chunks.
    ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(t.timeout.count())) == CURLE_OK;
    // Refuses an announced oversize reply before its body is read; OnData catches the rest.
    ok = ok && curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxReplyBytes)) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str()) == CURLE_OK;
    if (t.post) {
        ok = ok && curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.postBody.c_str()) == CURLE_OK;
        // The explicit size makes curl send the body whole even if it holds zero bytes; without it
        // the length would come from strlen.
        ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size())) == CURLE_OK;
    }
    if (!ok) {
        curl_easy_cleanup(easy);
        return nullptr;
    }
    return easy;
}

// Harmless to repeat, since easy is null afterwards. The handle has to leave the multi handle
// before it is freed.
void Release(CURLM* multi, WebTransfer& t) {
    if (!t.easy) return;
    curl_multi_remove_handle(multi, static_cast<CURL*>(t.easy));
    curl_easy_cleanup(static_cast<CURL*>(t.easy));
    t.easy = nullptr;
}

// The reply as handed back: status from curl, and on a failure the reason instead of the
// (possibly cut-off) body and headers.
void Finish(WebTransfer& t, CURLcode result) {
    long status = 0;
    if (t.easy) curl_easy_getinfo(static_cast<CURL*>(t.easy), CURLINFO_RESPONSE_CODE, &status);
    WebReply& reply = t.reply;
    reply.status = static_cast<int>(status);
    // An HTTP status such as 404 is still CURLE_OK here, so its body and headers are kept and
    // error stays empty.
    if (result == CURLE_OK) return;
    reply.body.clear();
    reply.body.shrink_to_fit();
    reply.headers.clear();
    // The flags are looked at before the curl code, because a callback that refuses data shows up
    // only as a general write error.
    if (t.bodyOverCap || result == CURLE_FILESIZE_EXCEEDED) {
        reply.error = "reply is larger than " + std::to_string(t.maxReplyBytes) + " bytes";
    } else if (t.headersOverCap) {
        reply.error = "reply headers are larger than " + std::to_string(MaxHeaderBytes) + " bytes";
    } else {
        reply.error = curl_easy_strerror(result);
        if (t.errorText[0]) reply.error += std::string(": ") + t.errorText;
    }
}

}  // namespace

bool WebWorker::Start(std::string agent) {
    if (Running()) return true;
    multi = curl_multi_init();
    if (!multi) return false;
    userAgent = std::move(agent);
    // Cleared so that the worker can be started again after a Stop; the thread is created last and
    // so sees every field set.
    stopping = false;
    thread = std::thread([this] { Run(); });
    return true;
}

// The thread sleeps either on the condition variable (no transfers) or in curl_multi_poll (some
// running), so both are signalled. A curl wakeup sent just before the poll makes that poll return
// at once.
void WebWorker::Wake() {
    wake.notify_one();
    curl_multi_wakeup(Multi(multi));
}

void WebWorker::Add(std::shared_ptr<WebTransfer> transfer) {
    {
        std::lock_guard lock(mutex);
        adding.push_back(std::move(transfer));
    }
    Wake();
}

void WebWorker::Cancel(std::shared_ptr<WebTransfer> transfer) {
    {
        std::lock_guard lock(mutex);
        cancelling.push_back(std::move(transfer));
    }
    Wake();
}

void WebWorker::TakeFinished(std::vector<std::shared_ptr<WebTransfer>>& out) {
    std::lock_guard lock(mutex);
    if (out.empty()) {
        out.swap(finished);
    } else {
        for (auto& t : finished) out.push_back(std::move(t));
        finished.clear();
    }
}

void WebWorker::Sync() {
    std::unique_lock lock(mutex);
    // If passesAsked was 4 the ticket is 5. A pass already under way noted at most 4 when it
    // began, so it cannot satisfy this wait; the thread must be running, as nothing else raises
    // passesDone.
    const std::uint64_t ticket = ++passesAsked;
    wake.notify_one();
    curl_multi_wakeup(Multi(multi));
    passed.wait(lock, [&] { return passesDone >= ticket; });
}

void WebWorker::Stop() {
    if (!Running()) return;
    {
        std::lock_guard lock(mutex);
        // Set under the lock so the thread cannot miss it between testing its wait condition and
        // falling asleep.
        stopping = true;
    }
    Wake();
    thread.join();
    thread = std::thread();
    // Only after the join: Run takes its remaining handles out of the multi handle on the way out.
    curl_multi_cleanup(Multi(multi));
    multi = nullptr;
    adding.clear();
    cancelling.clear();
    finished.clear();
}

void WebWorker::Run() {
    CURLM* m = Multi(multi);
    std::vector<std::shared_ptr<WebTransfer>> running, added, cancelled, done;
    auto drop = [&](const std::shared_ptr<WebTransfer>& t) {
        Release(m, *t);
        std::erase(running, t);
    };
    for (;;) {
        std::uint64_t pass = 0;
        {
            std::unique_lock lock(mutex);
            // With transfers running this wait is skipped, and the poll at the end of the loop
            // does the sleeping.
            if (running.empty())
                wake.wait(lock, [&] {
                    return stopping || !adding.empty() || !cancelling.empty() || passesAsked > passesDone;
                });
            if (stopping) break;
            added.swap(adding);
            cancelled.swap(cancelling);
            // Noted in the same locked section as the swaps, so whatever was handed over before a
            // Sync belongs to the pass that answers it.
            pass = passesAsked;
        }
        for (auto& t : added) {
            CURL* easy = CreateEasy(*t, userAgent);
            if (!easy) {
                // A transfer that cannot start is handed back like a finished one, with status 0
                // and the reason in error.
                t->reply.error = "cannot set up a transfer for '" + t->url + "'";
                done.push_back(std::move(t));
            } else if (curl_multi_add_handle(m, easy) != CURLM_OK) {
                curl_easy_cleanup(easy);
                t->reply.error = "cannot start a transfer for '" + t->url + "'";
                done.push_back(std::move(t));
            } else {
                t->easy = easy;
                running.push_back(std::move(t));
            }
        }
        added.clear();
        // Handled after the additions, so a transfer added and cancelled between two passes is
        // found, whether it started or failed to.
        for (auto& t : cancelled) {
            drop(t);
            std::erase(done, t);
        }
        cancelled.clear();
        if (!running.empty()) {
            int stillRunning = 0;
            curl_multi_perform(m, &stillRunning);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(m, &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                WebTransfer* raw = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
                auto it = std::find_if(running.begin(), running.end(), [raw](const auto& t) { return t.get() == raw; });
                if (it == running.end()) continue;
                // A copy, not a reference: drop erases the list's own pointer, and the transfer is
                // still needed for the done list.
                std::shared_ptr<WebTransfer> t = *it;
                // Before drop, since Finish asks the handle for the status and curl's message is
                // no longer valid once the handle is removed.
                Finish(*t, message->data.result);
                drop(t);
                done.push_back(std::move(t));
            }
        }
        {
            std::lock_guard lock(mutex);
            for (auto& t : done) finished.push_back(std::move(t));
            done.clear();
            if (pass > passesDone) {
                passesDone = pass;
                passed.notify_all();
            }
        }
        // Sleeps until a socket is ready, curl's next timeout, or a hand-over or Sync wakes it.
        if (!running.empty()) curl_multi_poll(m, nullptr, 0, 1000, nullptr);
    }
    // Transfers cut short by Stop are released without being put on the finished list.
    for (auto& t : running) Release(m, *t);
}

}  // namespace Engine::WebInternal
