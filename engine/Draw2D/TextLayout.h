#pragma once
// Places text inside a box: colour tags, line breaks, word wrapping and alignment. Needs only
// glyph metrics (no GPU), so labels can be measured and tested headless.
//
// Coordinates are pixels relative to the box's bottom-left corner, y up. Each glyph's position
// is its pen point on the baseline. A layout object keeps its buffers between calls: laying out
// text of similar length every frame allocates nothing once warm.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Draw2D/GlyphMetrics.h"
#include "engine/Draw2D/RichText.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector.h"

namespace Engine {

// Where text sits inside its box.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextSettings {
    int fontSize = 14;  // em size in pixels
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Breaks lines at spaces (or inside a word longer than the box) to fit the box width.
    bool wrap = true;
    // Interprets colour tags; off draws them as text.
    bool richText = true;
    // Multiplies the font's line height.
    float lineSpacing = 1.0f;
};

struct LaidOutGlyph {
    uint32_t codepoint = 0;
    Vector2 position;  // pen point on the baseline, box-relative
    Color color;
};

struct TextLine {
    uint32_t firstGlyph = 0;
    uint32_t glyphCount = 0;
    float x = 0;         // left edge, box-relative
    float baseline = 0;  // box-relative
    float width = 0;     // without trailing spaces
};

class TextLayout {
public:
    // Lays out text in a box of boxSize (a width of 0 or less never wraps). Glyphs() and Lines()
    // are valid until the next call.
    void Layout(std::string_view text, const GlyphMetrics& metrics, const TextSettings& settings, Vector2 boxSize);

    // Every codepoint except line breaks, in text order, including spaces; the space a line was
    // wrapped at is left out.
    std::span<const LaidOutGlyph> Glyphs() const { return glyphs; }
    // One entry per line, top line first.
    std::span<const TextLine> Lines() const { return lines; }
    // Width of the widest line and height from the first line's ascent to the last line's
    // descent; zero for empty text.
    Vector2 Extent() const { return extent; }

    // The extent of text laid out with the settings, wrapped at maxWidth (0: no wrapping).
    Vector2 Measure(std::string_view text, const GlyphMetrics& metrics, const TextSettings& settings, float maxWidth = 0);

private:
    struct LineRange {
        uint32_t begin, end;  // chars of the line, [begin, end)
        float width;
    };
    void BreakLines(const GlyphMetrics& metrics, int size, bool wrap, float maxWidth);
    std::vector<StyledChar> chars;
    std::vector<LineRange> ranges;
    std::vector<LaidOutGlyph> glyphs;
    std::vector<TextLine> lines;
    Vector2 extent;
};

}  // namespace Engine
