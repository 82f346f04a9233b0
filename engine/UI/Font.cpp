/*
 * Loads a TrueType font, measures its text and bakes its glyphs into one texture atlas per pixel
 * size. LoadMemory checks the data, builds the sorted list of covered codepoints and bakes a first
 * atlas; a font failing any step is refused with a warning. Afterwards Resolve maps each requested
 * character to one the font can draw, and the metrics and glyph lookups build on that. Atlas and
 * GetGlyph bake a size on first use and keep it.
 */
#include "engine/UI/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/Core/Log.h"
#include "engine/UI/TrueTypeCheck.h"

namespace Engine {

namespace {
// Beyond Latin-1: the punctuation that shows up in game copy.
constexpr uint32_t extraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,
                                        0x2022, 0x2026, 0x20AC, 0x2122, 0xFFFD};

// Printable ASCII, the upper half of Latin-1 and the extras. The control codes, 127 to 159 among
// them, are left out.
bool InCoverage(uint32_t cp) {
    if ((cp >= 32 && cp < 127) || (cp >= 160 && cp < 256)) return true;
    return std::find(std::begin(extraCodepoints), std::end(extraCodepoints), cp) != std::end(extraCodepoints);
}

// Each size is clamped the same way before it is used as a scale or an atlas key, so measured and
// drawn text agree.
int ClampSize(int px) { return std::clamp(px, 1, Font::MaxPixelSize); }

// Baked when the font loads, so every glyph outline is drawn once there: a font that would fail
// while text is drawn fails at load instead.
constexpr int LoadBakeSize = 32;

struct BakedAtlas {
    int pixelSize = 0;
    std::unique_ptr<Texture> texture;
    std::vector<stbtt_packedchar> packed;  // parallel to Impl::codepoints
};
}  // namespace

struct Font::Impl {
    std::vector<uint8_t> data;
    stbtt_fontinfo info{};
    float unitsPerEmScale = 0;  // pixels per font unit at 1 px/em
    int ascent = 0, descent = 0, lineGap = 0;
    std::vector<int> codepoints;               // the covered codepoints the font has, sorted
    std::array<int, 256> latinGlyph{};         // glyph index per Latin-1 codepoint (0: absent)
    std::array<int, 256> latinAdvance{};       // advance in font units per Latin-1 codepoint
    int fallbackGlyph = 0;
    std::vector<BakedAtlas> atlases;

    int GlyphIndex(uint32_t cp) const {
        return cp < 256 ? latinGlyph[cp] : stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    }
    // Binary search, so codepoints must be sorted. The slot also indexes BakedAtlas::packed; -1
    // means the font lacks the character.
    int CodepointSlot(uint32_t cp) const {
        auto it = std::lower_bound(codepoints.begin(), codepoints.end(), static_cast<int>(cp));
        return it != codepoints.end() && *it == static_cast<int>(cp) ? static_cast<int>(it - codepoints.begin()) : -1;
    }
    BakedAtlas* Bake(int px, const std::string& fontName);
};

// Adds an atlas for a size and returns a pointer into the atlases vector. Another Bake may move
// the entries, so the pointer is for immediate use; the texture is held by unique_ptr and keeps
// its address.
BakedAtlas* Font::Impl::Bake(int px, const std::string& fontName) {
    // A square power of two with room for every glyph's box plus padding; doubled until it fits.
    float glyphArea = (static_cast<float>(px) * 0.75f + 3.0f) * (static_cast<float>(px) * 1.25f + 3.0f);
    // At 32 px a glyph is estimated at 27 * 43 = 1161 pixels. With 200 codepoints and the 1.2
    // margin that makes 278640, more than 512 * 512 = 262144, so the side starts at 1024.
    float need = glyphArea * static_cast<float>(codepoints.size()) * 1.2f;
    int side = 64;
    while (static_cast<float>(side) * static_cast<float>(side) < need && side < 4096) side *= 2;

    std::vector<stbtt_packedchar> packed(codepoints.size());
    std::vector<uint8_t> alpha;
    for (;;) {
        alpha.assign(static_cast<size_t>(side) * side, 0);
        stbtt_pack_context ctx;
        if (!stbtt_PackBegin(&ctx, alpha.data(), side, side, 0, 1, nullptr)) return nullptr;
        stbtt_PackSetOversampling(&ctx, 1, 1);
        stbtt_pack_range range{};
        // STBTT_POINT_SIZE makes stb measure the size by the em square rather than from ascent to
        // descent. That matches unitsPerEmScale, so baked glyphs and computed advances share one
        // scale.
        range.font_size = STBTT_POINT_SIZE(static_cast<float>(px));
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = static_cast<int>(codepoints.size());
        range.chardata_for_range = packed.data();
        int ok = stbtt_PackFontRanges(&ctx, data.data(), 0, &range, 1);
        stbtt_PackEnd(&ctx);
        if (ok) break;
        // At the largest side it warns and keeps the atlas as it stands, instead of growing
        // further.
        if (side >= 4096) {
            Log::Warning("Font '", fontName, "': glyphs of size ", px, " do not fit a 4096 atlas");
            break;
        }
        side *= 2;
    }

    std::vector<uint8_t> rgba(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        // White in every texel with the glyph's coverage in alpha, so a tint colour can be
        // multiplied in when text is drawn.
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = alpha[i];
    }
    BakedAtlas atlas;
    atlas.pixelSize = px;
    atlas.texture = std::make_unique<Texture>(side, side, rgba);
    atlas.texture->name = fontName + " atlas " + std::to_string(px);
    atlas.packed = std::move(packed);
    atlases.push_back(std::move(atlas));
    return &atlases.back();
}

std::shared_ptr<Font> Font::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("Font: cannot open '", path, "'");
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadMemory(std::move(bytes), path);
}

std::shared_ptr<Font> Font::LoadMemory(std::vector<uint8_t> ttf, std::string name) {
    // Returns nullptr so that each check below can warn and leave in one statement.
    auto refuse = [&](const std::string& why) {
        Log::Warning("Font '", name, "' is refused: ", why);
        return nullptr;
    };
    auto impl = std::make_unique<Impl>();
    // Moved to its final place before stb sees it: stbtt_fontinfo keeps a pointer to these bytes
    // and reads them on later calls, so they must live as long as the font.
    impl->data = std::move(ttf);
    // Has to come before stbtt_InitFont, because stb_truetype follows the offsets in the file
    // without range checks.
    if (std::string problem = TrueTypeProblem(impl->data); !problem.empty()) return refuse(problem);
    if (!stbtt_InitFont(&impl->info, impl->data.data(), 0)) return refuse("not a TrueType font");
    // Kerning is read from the kern table, which the check covers; stb's GPOS reader follows
    // offsets nothing has checked.
    impl->info.gpos = 0;
    // Multiplied by a pixel size, this turns font units into pixels. With 2048 units per em, an
    // advance of 1024 units at 32 px is 1024 / 2048 * 32 = 16 pixels.
    impl->unitsPerEmScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);

    bool mapsPastTheGlyphs = false;
    auto consider = [&](uint32_t cp) {
        int glyph = stbtt_FindGlyphIndex(&impl->info, static_cast<int>(cp));
        // stb reads the metrics of whatever glyph the character map names.
        if (glyph < 0 || glyph >= impl->info.numGlyphs) {
            mapsPastTheGlyphs = true;
            // Glyph 0 keeps the metrics call below in range; the font is refused once the loops
            // are done.
            glyph = 0;
        }
        // Glyph 0 means the font has no such character, so it gets no slot in the atlases.
        if (glyph != 0) impl->codepoints.push_back(static_cast<int>(cp));
        if (cp < 256) {
            impl->latinGlyph[cp] = glyph;
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&impl->info, glyph, &advance, &bearing);
            impl->latinAdvance[cp] = advance;
        }
    };
    for (uint32_t cp = 0; cp < 256; ++cp) {
        if (InCoverage(cp)) consider(cp);
    }
    for (uint32_t cp : extraCodepoints) consider(cp);
    if (mapsPastTheGlyphs) return refuse("its character map names glyphs it does not have");
    // Must precede the '?' lookup, which searches by bisection, and the first Bake, which fixes
    // the order of the packed glyphs.
    std::sort(impl->codepoints.begin(), impl->codepoints.end());
    impl->fallbackGlyph = impl->latinGlyph['?'];
    if (impl->CodepointSlot('?') < 0) return refuse("it has no '?' to draw missing characters with");
    if (!impl->Bake(LoadBakeSize, name)) return refuse("its glyphs cannot be baked");
    return std::shared_ptr<Font>(new Font(std::move(impl), std::move(name)));
}

Font::Font(std::unique_ptr<Impl> i, std::string n) : impl(std::move(i)), name(std::move(n)) {}

Font::~Font() = default;

// Tabs become spaces, and whatever is uncovered or absent becomes '?', which LoadMemory guarantees
// to exist. A newline also comes out as '?', so callers that break lines must take it out first.
uint32_t Font::Resolve(uint32_t cp) const {
    if (cp == '\t') return ' ';
    if (cp < 256) return InCoverage(cp) && impl->latinGlyph[cp] != 0 ? cp : '?';
    return InCoverage(cp) && impl->CodepointSlot(cp) >= 0 ? cp : '?';
}

// Latin-1 advances come from the table filled at load; other characters ask stb each time.
float Font::Advance(uint32_t codepoint, int pixelSize) const {
    uint32_t cp = Resolve(codepoint);
    float scale = impl->unitsPerEmScale * static_cast<float>(ClampSize(pixelSize));
    if (cp < 256) return static_cast<float>(impl->latinAdvance[cp]) * scale;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl->info, impl->GlyphIndex(cp), &advance, &bearing);
    return static_cast<float>(advance) * scale;
}

float Font::Kerning(uint32_t left, uint32_t right, int pixelSize) const {
    // Both sides are resolved first, so the kerning belongs to the glyphs actually drawn,
    // substitutes included.
    int a = impl->GlyphIndex(Resolve(left)), b = impl->GlyphIndex(Resolve(right));
    int units = stbtt_GetGlyphKernAdvance(&impl->info, a, b);
    return static_cast<float>(units) * impl->unitsPerEmScale * static_cast<float>(ClampSize(pixelSize));
}

FontVerticalMetrics Font::VerticalMetrics(int pixelSize) const {
    float scale = impl->unitsPerEmScale * static_cast<float>(ClampSize(pixelSize));
    return {static_cast<float>(impl->ascent) * scale, static_cast<float>(impl->descent) * scale,
            static_cast<float>(impl->lineGap) * scale};
}

const Texture* Font::Atlas(int pixelSize) {
    int px = ClampSize(pixelSize);
    for (auto& a : impl->atlases)
        if (a.pixelSize == px) return a.texture.get();
    auto* atlas = impl->Bake(px, name);
    // The texture belongs to the font and goes away with it.
    return atlas ? atlas->texture.get() : nullptr;
}

// False means there is nothing to draw, which is normal for a space; the pen still has to move by
// Advance. The output is cleared first, so it holds no stale values after a failure.
bool Font::GetGlyph(uint32_t codepoint, int pixelSize, BakedGlyph& out) {
    out = {};
    int px = ClampSize(pixelSize);
    BakedAtlas* atlas = nullptr;
    for (auto& a : impl->atlases)
        if (a.pixelSize == px) atlas = &a;
    if (!atlas) atlas = impl->Bake(px, name);
    if (!atlas) return false;
    int slot = impl->CodepointSlot(Resolve(codepoint));
    // Resolve leaves one way to get here: a tab turned into a space in a font that has no space.
    if (slot < 0) return false;
    const stbtt_packedchar& c = atlas->packed[slot];
    if (c.x1 <= c.x0 || c.y1 <= c.y0) return false;
    auto side = static_cast<float>(atlas->texture->Width());
    out.x0 = c.xoff;
    out.x1 = c.xoff2;
    // stb's offsets grow downwards from the baseline, while the output grows upwards, so the signs
    // flip and top and bottom trade places. A yoff of -20 and a yoff2 of 4 give y1 = 20 and y0 =
    // -4.
    out.y1 = -c.yoff;
    out.y0 = -c.yoff2;
    out.u0 = static_cast<float>(c.x0) / side;
    out.v0 = static_cast<float>(c.y0) / side;
    out.u1 = static_cast<float>(c.x1) / side;
    out.v1 = static_cast<float>(c.y1) / side;
    return true;
}

size_t Font::AtlasCount() const { return impl->atlases.size(); }

}  // namespace Engine
