#pragma once
// Horizontal and vertical font metrics at a pixel size, as text layout needs them. Font
// implements it from a TTF file; tests implement it with fixed numbers.
#include <cstdint>

namespace Engine {

// Pixels at one size: ascent above the baseline (positive), descent below it (negative), and
// the extra gap between lines.
struct FontVerticalMetrics {
    float ascent = 0, descent = 0, lineGap = 0;
};

class GlyphMetrics {
public:
    virtual ~GlyphMetrics() = default;
    // Pen advance after the codepoint at the pixel size (em size in pixels).
    virtual float Advance(uint32_t codepoint, int pixelSize) const = 0;
    // Extra advance between two consecutive codepoints (usually negative or zero).
    virtual float Kerning(uint32_t left, uint32_t right, int pixelSize) const = 0;
    virtual FontVerticalMetrics VerticalMetrics(int pixelSize) const = 0;
};

}  // namespace Engine
