#pragma once
// A TrueType font. Metrics come straight from the file; glyph bitmaps are baked into one atlas
// texture per pixel size, on first use of that size (a label at a new size costs one bake, later
// frames nothing). Covers Basic Latin, Latin-1 and common punctuation (dashes, quotes, bullet,
// ellipsis, euro, trade mark); other codepoints are drawn and measured as '?'.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Draw2D/GlyphMetrics.h"
#include "engine/Render/Texture.h"

namespace Engine {

// One glyph of a baked atlas: its quad relative to the pen point on the baseline (pixels, y
// up) and its texture coordinates (v counted from the atlas's top row).
struct BakedGlyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // left, bottom, right, top
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // u0,v0 at the glyph's top-left texel
};

class Font final : public GlyphMetrics {
public:
    // Sizes above this are baked at it (and drawn that size).
    static constexpr int MaxPixelSize = 256;

    // Reads a .ttf file; null (and a warning naming the file) if it is missing or not a font.
    static std::shared_ptr<Font> LoadFile(const std::string& path);
    // Takes the bytes of a .ttf file; null if they are not a font.
    static std::shared_ptr<Font> LoadMemory(std::vector<uint8_t> ttf, std::string name = {});
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // GlyphMetrics from the file's horizontal metrics and kerning; sizes are clamped to
    // 1..MaxPixelSize like the atlases.
    float Advance(uint32_t codepoint, int pixelSize) const override;
    float Kerning(uint32_t left, uint32_t right, int pixelSize) const override;
    FontVerticalMetrics VerticalMetrics(int pixelSize) const override;

    // The codepoint as drawn: itself if covered and present in the font, else '?'.
    uint32_t Resolve(uint32_t codepoint) const;
    // The glyph's quad at the size, baking the size's atlas if needed. False for glyphs without
    // pixels (space); out is then zero-sized.
    bool GetGlyph(uint32_t codepoint, int pixelSize, BakedGlyph& out);
    // The atlas of the size (baked if needed); owned by the font, valid while it lives.
    const Texture* Atlas(int pixelSize);
    // Number of atlases baked so far (one per size used).
    size_t AtlasCount() const;

    // The path it was loaded from (or the name given to LoadMemory).
    const std::string& Name() const { return name; }

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl, std::string name);
    std::unique_ptr<Impl> impl;
    std::string name;
};

}  // namespace Engine
