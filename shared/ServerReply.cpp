/*
 * Sorts a finished request into failed, refused or accepted and cuts its text into lines without
 * copying. Judge settles a failed request itself and leaves the others to FromText, so error words
 * are not looked for in a failed one.
 */
#include "shared/ServerReply.h"

#include <cassert>

namespace HalvaneInteractive::Shared {

ServerReply ServerReply::Judge(const Engine::WebRequest& request, bool (*hasError)(std::string_view)) {
    assert(request.IsDone());
    if (request.Succeeded()) return FromText(request.Text(), hasError);
    ServerReply reply;
    reply.verdict = Verdict::Failed;
    reply.text = request.Text();
    reply.error = request.Error();
    return reply;
}

ServerReply ServerReply::FromText(std::string_view text, bool (*hasError)(std::string_view)) {
    ServerReply reply;
    reply.text = text;
    reply.verdict = hasError && hasError(text) ? Verdict::Refused : Verdict::Accepted;
    return reply;
}

bool ServerReply::Lines(std::span<std::string_view> lines) const {
    std::string_view rest = text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A text without a newline is one line; each newline starts one more.
        if (i > 0) {
            size_t newline = rest.find('\n');
            // The slots before this one are already filled: "a\nb" read into three slots gives "a"
            // and "b", then false.
            if (newline == std::string_view::npos) return false;
            rest.remove_prefix(newline + 1);
        }
        lines[i] = rest.substr(0, rest.find('\n'));
    }
    return true;
}

}  // namespace HalvaneInteractive::Shared
