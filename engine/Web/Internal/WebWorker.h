#pragma once
// Internal to engine/Web: the thread that runs every transfer on one curl multi handle, so TLS
// set-up, reading and decompressing replies never happen in a frame. The main thread hands
// transfers over and takes the finished ones back (in the order they finished); it never touches
// a curl handle of a running transfer.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Web/Internal/WebTransfer.h"

namespace Engine::WebInternal {

class WebWorker {
public:
    WebWorker() = default;
    ~WebWorker() { Stop(); }
    WebWorker(const WebWorker&) = delete;
    WebWorker& operator=(const WebWorker&) = delete;

    // Starts the thread (curl_global_init must have succeeded). False when curl cannot make a
    // multi handle. No-op when running.
    bool Start(std::string userAgent);
    bool Running() const { return thread.joinable(); }
    // Hands a transfer over; it starts on the worker at once.
    void Add(std::shared_ptr<WebTransfer> transfer);
    // Stops a transfer handed over earlier; it is never handed back.
    void Cancel(std::shared_ptr<WebTransfer> transfer);
    // Appends the transfers that finished since the last call, in the order they finished.
    // Swaps buffers when `out` is empty, so a steady flow allocates nothing.
    void TakeFinished(std::vector<std::shared_ptr<WebTransfer>>& out);
    // Waits until the thread has made one whole pass (hand-overs, one non-blocking perform, the
    // finished ones queued) that began after this call. It never waits on the network itself,
    // only for what is already on the sockets to be read.
    void Sync();
    // Stops every transfer, joins the thread and frees the multi handle.
    void Stop();

private:
    void Run();
    void Wake();

    std::mutex mutex;
    std::condition_variable wake, passed;
    std::uint64_t passesAsked = 0, passesDone = 0;
    std::vector<std::shared_ptr<WebTransfer>> adding, cancelling, finished;
    bool stopping = false;
    void* multi = nullptr;  // CURLM*
    std::string userAgent;
    std::thread thread;
};

}  // namespace Engine::WebInternal
