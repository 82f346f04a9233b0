/*
 * Splits UTF-8 text into codepoints that each carry a colour, and can turn the result back into
 * plain text. Parse walks the bytes once: at a '<' it asks MatchTag for a colour tag, and whatever
 * is not a tag goes through DecodeUtf8 as ordinary text. Open tags save the current colour on a
 * fixed stack and close tags restore from it. StripTags runs the same parse and encodes the
 * codepoints again, so both agree on what counts as a tag.
 */
#include "engine/Draw2D/RichText.h"

#include <array>
#include <string>

#include "engine/Core/StringCompare.h"

namespace Engine {

namespace {

constexpr uint32_t replacementChar = 0xFFFD;
constexpr size_t maxDepth = 32;

struct NamedColor {
    std::string_view name;
    Color color;
};
constexpr NamedColor namedColors[] = {
    {"aqua", {0, 1, 1}},          {"black", {0, 0, 0}},
    {"blue", {0, 0, 1}},          {"brown", {0.647f, 0.165f, 0.165f}},
    {"cyan", {0, 1, 1}},          {"darkblue", {0, 0, 0.627f}},
    {"fuchsia", {1, 0, 1}},       {"green", {0, 0.502f, 0}},
    {"grey", {0.502f, 0.502f, 0.502f}}, {"gray", {0.502f, 0.502f, 0.502f}},
    {"lightblue", {0.678f, 0.847f, 0.902f}}, {"lime", {0, 1, 0}},
    {"magenta", {1, 0, 1}},       {"maroon", {0.502f, 0, 0}},
    {"navy", {0, 0, 0.502f}},     {"olive", {0.502f, 0.502f, 0}},
    {"orange", {1, 0.647f, 0}},   {"purple", {0.502f, 0, 0.502f}},
    {"red", {1, 0, 0}},           {"silver", {0.753f, 0.753f, 0.753f}},
    {"teal", {0, 0.502f, 0.502f}}, {"white", {1, 1, 1}},
    {"yellow", {1, 1, 0}},
};

bool ParseColorValue(std::string_view value, Color& out) {
    // Only a matching pair of quotes is removed; a lone quote stays in the value, which then
    // matches no name.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#') return Color::TryParseHtml(std::string(value), out);
    for (const NamedColor& n : namedColors)
        if (EqualsIgnoreCase(n.name, value)) {
            out = n.color;
            return true;
        }
    return false;
}

enum class TagKind { None, Open, Close };

// Recognises the tag starting at text[pos] == '<'; sets end to one past its '>'.
TagKind MatchTag(std::string_view text, size_t pos, size_t& end, Color& color) {
    // The first '>' ends the candidate, even past another '<'. In "<b <color=red>" the body is "b
    // <color=red", which is no tag, so Parse emits the first '<' as text and finds the real tag
    // when it reaches the second.
    size_t close = text.find('>', pos);
    if (close == std::string_view::npos) return TagKind::None;
    std::string_view body = text.substr(pos + 1, close - pos - 1);
    end = close + 1;
    if (EqualsIgnoreCase(body, "/color")) return TagKind::Close;
    constexpr std::string_view prefix = "color=";
    if (body.size() > prefix.size() && EqualsIgnoreCase(body.substr(0, prefix.size()), prefix) &&
        ParseColorValue(body.substr(prefix.size()), color))
        return TagKind::Open;
    return TagKind::None;
}

// Expects a codepoint that DecodeUtf8 returned and does no checking itself. For example, 0xE9
// gives 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

uint32_t RichText::DecodeUtf8(std::string_view text, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    // Zero marks a byte that cannot start a sequence, such as a stray continuation byte.
    int length = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return replacementChar;
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and
    // 4.
    uint32_t cp = b0 & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh. E2
            // 82 41 gives two U+FFFD and then 'A'.
            ++pos;
            return replacementChar;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest codepoint that needs each length, indexed by length. C0 80 decodes to 0, below
    // 0x80, and is rejected as a whole.
    static constexpr uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    pos += length;
    // Overlong forms and surrogates are invalid UTF-8.
    if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return replacementChar;
    return cp;
}

void RichText::Parse(std::string_view text, Color base, bool richText, std::vector<StyledChar>& out) {
    out.clear();
    std::array<Color, maxDepth> stack;
    size_t depth = 0;
    Color current = base;
    size_t pos = 0;
    while (pos < text.size()) {
        if (richText && text[pos] == '<') {
            size_t end = 0;
            Color tagColor;
            TagKind kind = MatchTag(text, pos, end, tagColor);
            if (kind == TagKind::Open) {
                // Past the fixed depth the outermost colours are forgotten rather than allocating.
                if (depth < maxDepth) stack[depth] = current;
                // Counts on past the stack's size, so later close tags still pair with their open
                // tags and stay out of the text.
                ++depth;
                // Multiplies by the base alpha, not the current one, so nested tags do not fade
                // twice.
                current = {tagColor.r, tagColor.g, tagColor.b, tagColor.a * base.a};
                pos = end;
                continue;
            }
            if (kind == TagKind::Close && depth > 0) {
                --depth;
                current = depth < maxDepth ? stack[depth] : stack[maxDepth - 1];
                pos = end;
                continue;
            }
        }
        uint32_t cp = DecodeUtf8(text, pos);
        if (cp == '\r') continue;
        out.push_back({cp, current});
    }
}

std::string RichText::StripTags(std::string_view text) {
    std::vector<StyledChar> chars;
    Parse(text, Color::White(), true, chars);
    std::string out;
    out.reserve(text.size());
    for (const StyledChar& c : chars) AppendUtf8(out, c.codepoint);
    return out;
}

}  // namespace Engine
