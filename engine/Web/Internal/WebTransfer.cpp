/*
 * Turns raw header lines into name and value pairs on a reply, trimming blanks and keeping a
 * running byte count that the caller stores between lines.
 */
#include "engine/Web/Internal/WebTransfer.h"

namespace Engine::WebInternal {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

bool TakeHeaderLine(std::string_view line, WebReply& reply, std::size_t& bytes) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        reply.headers.clear();
        // The cap covers one block, so the headers of a redirect do not eat into the final reply's
        // allowance.
        bytes = 0;
        return true;
    }
    if (line.empty()) return true;
    if (IsSpace(line.front())) {
        std::string_view more = Trim(line);
        if (reply.headers.empty() || more.empty()) return true;
        // The extra byte is the joining space.
        if ((bytes += more.size() + 1) > MaxHeaderBytes) return false;
        std::string& value = reply.headers.back().second;
        if (!value.empty()) value += ' ';
        value += more;
        return true;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return true;
    std::string_view name = line.substr(0, colon);
    // A name with white space in it (or none at all) is not a header line.
    if (name.empty() || name.find_first_of(" \t") != std::string_view::npos) return true;
    std::string_view value = Trim(line.substr(colon + 1));
    // "Content-Type: text/html" counts 12 + 9 = 21 bytes; the colon, the blanks and the line end
    // are not counted.
    if ((bytes += name.size() + value.size()) > MaxHeaderBytes) return false;
    reply.headers.emplace_back(std::string(name), std::string(value));
    return true;
}

}  // namespace Engine::WebInternal
