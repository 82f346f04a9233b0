#pragma once
// Turns UTF-8 text with colour tags into a sequence of coloured codepoints.
//
// Tags: <color=#rrggbb>, <color=#rrggbbaa> or <color=name> (common names such as red, green,
// blue, white, black, yellow, orange, cyan, magenta, grey), the value optionally quoted, and
// </color>, which returns to the colour before the matching open tag. Tags nest. An open tag
// without a matching close colours the rest of the text. Anything else in angle brackets
// (unknown tags, malformed values, a '<' that is never closed, a </color> with nothing open)
// is ordinary text. The tag colour replaces the base colour; its alpha is multiplied by the
// base alpha so fading a label fades its coloured runs too.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Math/Color.h"

namespace Engine {

struct StyledChar {
    uint32_t codepoint = 0;
    Color color;
};

class RichText {
public:
    // Clears out and appends one entry per codepoint of text (tags removed when richText is on).
    // Invalid UTF-8 bytes become U+FFFD; '\r' is dropped. out keeps its capacity between calls.
    static void Parse(std::string_view text, Color baseColor, bool richText, std::vector<StyledChar>& out);
    // The text without its tags (what Parse would draw), as UTF-8.
    static std::string StripTags(std::string_view text);
    // Decodes one UTF-8 codepoint at text[pos], advancing pos; U+FFFD for an invalid sequence.
    static uint32_t DecodeUtf8(std::string_view text, size_t& pos);
};

}  // namespace Engine
