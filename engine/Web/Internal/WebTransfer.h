#pragma once
// Internal to engine/Web: one transfer as the transfer thread sees it. The main thread fills
// the request part and hands it over; from then on only the worker touches it until it queues it
// as finished, and the main thread reads the reply only after taking it from that queue (the
// queue's lock orders the two). Progress is the one thing both read while it runs.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Web/WebReply.h"

namespace Engine::WebInternal {

// Reply headers kept per transfer; a reply whose headers are longer fails like an oversize body.
inline constexpr std::size_t MaxHeaderBytes = 64 * 1024;

struct WebTransfer {
    // The request: written before the hand-over, read-only afterwards.
    std::string url;
    bool post = false;
    std::string postBody;  // curl reads it in place while the transfer runs
    std::size_t maxReplyBytes = 0;
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds timeout{0};

    // The worker's: the reply as it arrives, then as handed back.
    WebReply reply;
    void* easy = nullptr;  // the curl easy handle
    bool bodyOverCap = false;
    bool headersOverCap = false;
    std::size_t headerBytes = 0;
    char errorText[256] = {};  // CURL_ERROR_SIZE

    // Bytes of body received, and the announced length (-1 while unknown).
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::int64_t> expected{-1};
};

// Takes one raw header line as curl delivers it ("Name: value\r\n", a status line, or the empty
// line ending a block) into `reply.headers`: a status line starts a new block (a redirect or an
// interim 1xx reply), so only the final reply's headers remain; a continuation line (leading
// space or tab) joins the previous value; a line without a name is ignored. False when the kept
// headers would pass MaxHeaderBytes (`bytes` counts them).
bool TakeHeaderLine(std::string_view line, WebReply& reply, std::size_t& bytes);

}  // namespace Engine::WebInternal
