#include "engine/Draw2D/TextLayout.h"

#include <algorithm>

namespace Engine {

namespace {
// Text that measured exactly the box width must not wrap because of rounding in the sums.
constexpr float fitTolerance = 0.01f;

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t'; }

int HorizontalSlot(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int VerticalSlot(TextAnchor a) { return static_cast<int>(a) / 3; }    // 0 top, 1 middle, 2 bottom
}  // namespace

void TextLayout::BreakLines(const GlyphMetrics& metrics, int size, bool wrap, float maxWidth) {
    ranges.clear();
    auto n = static_cast<uint32_t>(chars.size());
    bool limit = wrap && maxWidth > 0;
    uint32_t i = 0;
    while (i < n) {
        uint32_t begin = i;
        uint32_t breakAt = UINT32_MAX;  // the last space of the line, where a wrap may cut it
        float x = 0;
        uint32_t prev = 0;
        uint32_t end = n, next = n;
        for (; i < n; ++i) {
            uint32_t cp = chars[i].codepoint;
            if (cp == '\n') {
                end = i;
                next = i + 1;
                break;
            }
            float advance = metrics.Advance(cp, size) + (prev ? metrics.Kerning(prev, cp, size) : 0.0f);
            if (limit && !IsSpace(cp) && i > begin && x + advance > maxWidth + fitTolerance) {
                if (breakAt != UINT32_MAX && breakAt > begin) {
                    end = breakAt;
                    next = breakAt + 1;
                } else {
                    end = i;  // a word wider than the box is cut where it overflows
                    next = i;
                }
                break;
            }
            if (IsSpace(cp)) breakAt = i;
            x += advance;
            prev = cp;
        }
        if (i >= n) {
            end = n;
            next = n;
        }
        // Width without trailing spaces, measured the way the glyphs are placed.
        uint32_t last = end;
        while (last > begin && IsSpace(chars[last - 1].codepoint)) --last;
        float width = 0;
        prev = 0;
        for (uint32_t k = begin; k < last; ++k) {
            uint32_t cp = chars[k].codepoint;
            width += metrics.Advance(cp, size) + (prev ? metrics.Kerning(prev, cp, size) : 0.0f);
            prev = cp;
        }
        ranges.push_back({begin, end, width});
        i = next;
        // A final '\n' opens one more, empty line.
        if (i == n && end < n) ranges.push_back({n, n, 0});
    }
}

void TextLayout::Layout(std::string_view text, const GlyphMetrics& metrics, const TextSettings& s, Vector2 box) {
    int size = std::max(1, s.fontSize);
    // Room for a HUD label's usual length from the first layout, so a counter that gains a
    // digit during play (a score, a timer) does not grow the buffers in a play frame.
    constexpr std::size_t ShortText = 32;
    if (chars.capacity() < ShortText) {
        chars.reserve(ShortText);
        glyphs.reserve(ShortText);
        ranges.reserve(4);
        lines.reserve(4);
    }
    RichText::Parse(text, s.color, s.richText, chars);
    BreakLines(metrics, size, s.wrap, box.x);

    glyphs.clear();
    lines.clear();
    extent = {};
    if (ranges.empty()) return;

    FontVerticalMetrics v = metrics.VerticalMetrics(size);
    float lineHeight = (v.ascent - v.descent + v.lineGap) * s.lineSpacing;
    float blockHeight = (v.ascent - v.descent) + lineHeight * static_cast<float>(ranges.size() - 1);
    float top = box.y;
    int vertical = VerticalSlot(s.alignment);
    if (vertical == 1) top = (box.y + blockHeight) * 0.5f;
    else if (vertical == 2) top = blockHeight;

    int horizontal = HorizontalSlot(s.alignment);
    float widest = 0;
    for (size_t li = 0; li < ranges.size(); ++li) {
        const LineRange& r = ranges[li];
        TextLine line;
        line.firstGlyph = static_cast<uint32_t>(glyphs.size());
        line.width = r.width;
        line.x = horizontal == 0 ? 0.0f : horizontal == 1 ? (box.x - r.width) * 0.5f : box.x - r.width;
        line.baseline = top - v.ascent - lineHeight * static_cast<float>(li);
        float pen = line.x;
        uint32_t prev = 0;
        for (uint32_t k = r.begin; k < r.end; ++k) {
            uint32_t cp = chars[k].codepoint;
            if (prev) pen += metrics.Kerning(prev, cp, size);
            glyphs.push_back({cp, {pen, line.baseline}, chars[k].color});
            pen += metrics.Advance(cp, size);
            prev = cp;
        }
        line.glyphCount = static_cast<uint32_t>(glyphs.size()) - line.firstGlyph;
        lines.push_back(line);
        widest = std::max(widest, r.width);
    }
    extent = {widest, blockHeight};
}

Vector2 TextLayout::Measure(std::string_view text, const GlyphMetrics& metrics, const TextSettings& settings,
                            float maxWidth) {
    TextSettings s = settings;
    s.alignment = TextAnchor::UpperLeft;
    s.wrap = maxWidth > 0;
    Layout(text, metrics, s, {maxWidth, 0});
    return extent;
}

}  // namespace Engine
