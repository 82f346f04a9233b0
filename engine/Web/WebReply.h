#pragma once
// What came back for one web request: everything a caller sees of a finished transfer, in one
// plain value. The transfer thread fills it; the main thread hands it to the request's callback
// (WebRequest, DeliverReply in WebRequest.cpp), so a recorded reply can be handed over the same
// way.
#include <string>
#include <utility>
#include <vector>

namespace Engine {

// Reply headers in the order received, names as the server spelled them.
using WebHeaders = std::vector<std::pair<std::string, std::string>>;

struct WebReply {
    // HTTP status of the final reply; 0 when none arrived.
    int status = 0;
    // Headers of the final reply (after redirects); empty after a network error.
    WebHeaders headers;
    // The body, decompressed; empty after a network error (a cut-off body is never handed on).
    std::string body;
    // Why the transfer failed (no connection, timeout, over the size cap, ...); empty when a
    // reply arrived, whatever its status.
    std::string error;
};

}  // namespace Engine
