#pragma once
// How a finished product-server request is judged, in this order:
//   1. the transfer failed or the reply has an HTTP error status: Failed, with the request's
//      error text;
//   2. the reply text holds one of the caller's error words: Refused (the server said no);
//   3. otherwise Accepted: UTF-8 text, one JSON document per line (lines split at '\n'), arrays
//      wrapped as {"Data": [...]}.
//
//   ServerReply reply = ServerReply::Judge(*request, &SharedUtils::HasError_TG);
//   if (reply.verdict != ServerReply::Verdict::Accepted) ...;
//   std::string_view lines[2];
//   if (!reply.Lines(lines)) ...;           // fewer lines than the request's records
//
// A reply borrows the request's text: valid while the request lives.
#include <span>
#include <string>
#include <string_view>

#include "engine/Web/WebRequest.h"

namespace HalvaneInteractive::Shared {

struct ServerReply {
    enum class Verdict { Failed, Refused, Accepted };

    Verdict verdict = Verdict::Failed;
    // The reply text (empty after a failed transfer).
    std::string_view text;
    // Failed: why, as the request says ("HTTP 500", "Couldn't connect to server: ..."); else "".
    std::string_view error;

    // Judges a finished request. `hasError` finds the caller's error words; null when the caller
    // looks for its own words in an accepted reply.
    static ServerReply Judge(const Engine::WebRequest& request, bool (*hasError)(std::string_view));
    // Steps 2 and 3 for the text of a request that succeeded.
    static ServerReply FromText(std::string_view text, bool (*hasError)(std::string_view));

    // Fills `lines` with the first lines of the text, in order; false when it holds fewer. A
    // trailing "\r" stays on its line (JSON reads it as white space).
    bool Lines(std::span<std::string_view> lines) const;
};

}  // namespace HalvaneInteractive::Shared
