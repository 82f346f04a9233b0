/*
 * Splits a form body at & and =, decodes the pieces and looks fields up by name; splitting comes
 * first, so an encoded %26 or %3D stays part of its name or value.
 */
#include "tools/product-server/FormFields.h"

namespace StandIn {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // The bounds checks make an escape cut off by the end, such as %4, fail like a wrong
            // digit; %2B gives 2 * 16 + 11 = 43, a plus sign.
            int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<FormFields> ParseForm(std::string_view body) {
    FormFields fields;
    while (!body.empty()) {
        size_t amp = body.find('&');
        std::string_view piece = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        if (piece.empty()) continue;
        // The first = splits: a=b=c gives the value b=c, and a piece without = is a name with an
        // empty value.
        size_t eq = piece.find('=');
        auto name = Decode(piece.substr(0, eq));
        auto value = Decode(eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        fields.emplace_back(std::move(*name), std::move(*value));
    }
    return fields;
}

// The view points into fields, so it must not outlive them or a change to them.
std::optional<std::string_view> FieldValue(const FormFields& fields, std::string_view name) {
    for (const auto& [n, v] : fields)
        if (n == name) return std::string_view(v);
    return std::nullopt;
}

}  // namespace StandIn
