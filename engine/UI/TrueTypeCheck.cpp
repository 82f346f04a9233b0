/*
 * Decides whether a TrueType font can be handed to stb_truetype, returning an empty string when it
 * passes and otherwise a sentence naming the first problem. The stages depend on each other: the
 * directory check places every listed table inside the file, the metrics check then fixes the
 * glyph count and location format, and the character map, kerning and glyph checks build on those.
 * Because tables are known to lie within the file, later stages need only compare against table or
 * glyph ends. All stages share one Font holding the reader, the table positions and scratch
 * buffers.
 */
#include "engine/UI/TrueTypeCheck.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace Engine {

namespace {

// Nesting of composite glyphs beyond which the file is taken to loop (stb recurses on it).
constexpr int MaxCompositeDepth = 16;
// Largest glyph box, in ems: at the largest pixel size it still fits the atlas, and stb's packer
// keeps rectangle sizes in 16 bits.
constexpr int MaxGlyphEms = 8;

// A glyph's bounding box in font units. The edges count as inside, so a point exactly on the
// border passes.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Where a table lies, counted in bytes from the start of the file.
struct Table {
    std::uint64_t offset = 0, length = 0;
    bool present = false;
};

// Reads big-endian numbers from the file. The read methods do no bounds check of their own, so
// each caller must first have shown, through Has or a table or glyph limit, that the bytes exist.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : data(bytes) {}
    bool Has(std::uint64_t offset, std::uint64_t length) const {
        // Subtracting from the size instead of adding offset and length avoids a sum that could
        // wrap. The first test must come first, or the subtraction itself would wrap.
        return offset <= data.size() && length <= data.size() - offset;
    }
    std::uint8_t U8(std::uint64_t at) const { return data[at]; }
    std::uint16_t U16(std::uint64_t at) const { return static_cast<std::uint16_t>(data[at] << 8 | data[at + 1]); }
    std::int16_t I16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::uint64_t at) const {
        return static_cast<std::uint32_t>(U16(at)) << 16 | U16(at + 2);
    }
    std::uint64_t Size() const { return data.size(); }

private:
    std::span<const std::uint8_t> data;
};

// The state handed from stage to stage. The tables are filled by ReadDirectory, the counts and
// location format by CheckMetrics, and depth is sized in TrueTypeProblem before the first glyph is
// checked. The scratch vectors are members so their storage is reused from glyph to glyph.
struct Font {
    explicit Font(std::span<const std::uint8_t> bytes) : r(bytes) {}
    Reader r;
    Table cmap, head, hhea, hmtx, maxp, loca, glyf, kern;
    std::uint32_t numGlyphs = 0;
    std::uint32_t unitsPerEm = 0;
    bool longLoca = false;
    std::vector<std::uint8_t> flags;  // scratch: one glyph's point flags
    std::vector<std::int16_t> xs;     // scratch: one glyph's x coordinates
    std::vector<std::int8_t> depth;  // per glyph: -1 unchecked, -2 being checked, else nesting

    std::uint64_t GlyphStart(std::uint32_t glyph) const {
        // Short entries hold half the byte offset, so a stored 50 means byte 100 of 'glyf'. Usable
        // once CheckMetrics has set longLoca and checked the length of 'loca'; the index may go up
        // to numGlyphs, whose entry ends the last glyph.
        return longLoca ? r.U32(loca.offset + 4ull * glyph) : 2ull * r.U16(loca.offset + 2ull * glyph);
    }
};

std::string Tag(std::uint32_t tag) {
    std::string s(4, ' ');
    // The highest byte comes first: 0x68656164 becomes "head".
    for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>(tag >> (24 - 8 * i));
    return s;
}

std::string ReadDirectory(Font& f) {
    const Reader& r = f.r;
    if (!r.Has(0, 12)) return "the file is shorter than a font header";
    const std::uint32_t version = r.U32(0);
    if (version == 0x4F54544F) return "CFF outlines (OpenType 'OTTO') are not supported";
    if (version == 0x74746366) return "font collections are not supported";
    if (version != 0x00010000 && version != 0x74727565) return "not a TrueType file";
    const std::uint32_t tables = r.U16(4);
    // The header takes 12 bytes and each record 16, so 12 tables need 204 bytes.
    if (!r.Has(12, 16ull * tables)) return "the table directory runs past the end of the file";
    // Each name points at the member it fills, so the loop below writes straight into f.
    std::array<std::pair<const char*, Table*>, 8> wanted = {{{"cmap", &f.cmap},
                                                             {"head", &f.head},
                                                             {"hhea", &f.hhea},
                                                             {"hmtx", &f.hmtx},
                                                             {"maxp", &f.maxp},
                                                             {"loca", &f.loca},
                                                             {"glyf", &f.glyf},
                                                             {"kern", &f.kern}}};
    for (std::uint32_t i = 0; i < tables; ++i) {
        const std::uint64_t record = 12 + 16ull * i;
        const std::string tag = Tag(r.U32(record));
        // Any table past the end means the file was cut short, whether stb reads it or not.
        if (!r.Has(r.U32(record + 8), r.U32(record + 12))) return "table '" + tag + "' runs past the end of the file";
        for (auto& [name, table] : wanted) {
            if (tag != name || table->present) continue;  // like stb, the first record of a tag counts
            table->offset = r.U32(record + 8);
            table->length = r.U32(record + 12);
            table->present = true;
        }
    }
    // Kerning is optional; CheckKern accepts a font without it.
    for (auto& [name, table] : wanted)
        if (!table->present && std::string(name) != "kern") return std::string("table '") + name + "' is missing";
    return {};
}

std::string CheckMetrics(Font& f) {
    const Reader& r = f.r;
    if (f.head.length < 54) return "table 'head' is too short";
    f.unitsPerEm = r.U16(f.head.offset + 18);
    if (f.unitsPerEm < 16 || f.unitsPerEm > 16384) return "units per em " + std::to_string(f.unitsPerEm) + " is out of range";
    const std::int16_t locaFormat = r.I16(f.head.offset + 50);
    if (locaFormat != 0 && locaFormat != 1) return "unknown glyph location format " + std::to_string(locaFormat);
    f.longLoca = locaFormat == 1;
    if (f.maxp.length < 6) return "table 'maxp' is too short";
    f.numGlyphs = r.U16(f.maxp.offset + 4);
    if (f.numGlyphs == 0) return "the font has no glyphs";
    if (f.hhea.length < 36) return "table 'hhea' is too short";
    const std::uint32_t longMetrics = r.U16(f.hhea.offset + 34);
    if (longMetrics == 0) return "table 'hhea' declares no horizontal metrics";
    // Glyphs past the long metrics store 2 bytes each instead of 4. With 100 glyphs and 98 long
    // metrics, 'hmtx' needs 392 + 4 = 396 bytes.
    const std::uint64_t shortMetrics = f.numGlyphs > longMetrics ? f.numGlyphs - longMetrics : 0;
    if (f.hmtx.length < 4ull * longMetrics + 2 * shortMetrics) return "table 'hmtx' is too short for its glyphs";
    if (f.loca.length < (f.numGlyphs + 1ull) * (f.longLoca ? 4 : 2)) return "table 'loca' is too short for its glyphs";
    std::uint64_t previous = 0;
    // There is one more location than there are glyphs, hence the <=. Locations that never
    // decrease and stay inside 'glyf' let the glyph checks subtract start from stop without
    // wrapping.
    for (std::uint32_t g = 0; g <= f.numGlyphs; ++g) {
        const std::uint64_t at = f.GlyphStart(g);
        if (at < previous || at > f.glyf.length)
            return "the location of glyph " + std::to_string(g) + " is outside table 'glyf'";
        previous = at;
    }
    return {};
}

// Walks a glyph made of contours in file order: contour ends, instructions, flags, all x
// coordinates, then all y coordinates. The caller has checked that the 10 header bytes lie before
// end.
std::string CheckSimpleGlyph(Font& f, std::uint64_t at, std::uint64_t end, int contours, const Box& box) {
    const Reader& r = f.r;
    std::uint64_t p = at + 10;
    if (p + 2ull * contours + 2 > end) return "its contour list is cut off";
    int last = -1;
    for (int c = 0; c < contours; ++c) {
        const int endPoint = r.U16(p + 2ull * c);
        // Strictly rising ends give every contour at least one point, and the last end fixes the
        // point count: ends 3 and 7 mean 8 points.
        if (endPoint <= last) return "its contour ends are out of order";
        last = endPoint;
    }
    p += 2ull * contours;
    // A large instruction length can carry p past end; the checks below catch that before anything
    // is read there.
    p += 2 + r.U16(p);  // instructions
    const int points = last + 1;
    f.flags.clear();
    std::uint64_t xBytes = 0, yBytes = 0;
    while (static_cast<int>(f.flags.size()) < points) {
        if (p >= end) return "its point flags are cut off";
        const std::uint8_t flags = r.U8(p++);
        int repeat = 1;
        if (flags & 8) {
            if (p >= end) return "its point flags are cut off";
            repeat += r.U8(p++);
        }
        // A flag byte may repeat, and repeats beyond the point count are dropped.
        for (; repeat > 0 && static_cast<int>(f.flags.size()) < points; --repeat) {
            f.flags.push_back(flags);
            // Bit 2 means a one-byte x delta; without it, bit 16 means x is unchanged and takes no
            // bytes, and otherwise the delta takes two. Bits 4 and 32 do the same for y.
            xBytes += (flags & 2) ? 1 : (flags & 16) ? 0 : 2;
            yBytes += (flags & 4) ? 1 : (flags & 32) ? 0 : 2;
        }
    }
    // Testing both totals here lets the two coordinate loops read without further checks.
    if (p + xBytes + yBytes > end) return "its coordinates are cut off";
    // stb looks one point ahead of a contour that starts off the curve.
    const int lastStart = contours == 1 ? 0 : r.U16(at + 10 + 2ull * (contours - 2)) + 1;
    // The last contour starts right after the previous one's end: with ends 3 and 4 it starts at
    // 4, which is also the last of 5 points, so it has one point.
    if (lastStart == points - 1 && !(f.flags.back() & 1)) return "its last contour is a lone off-curve point";
    // The glyph is drawn into a bitmap of its box: every point must lie in it. Coordinates
    // are 16-bit sums of deltas, as stb reads them.
    std::vector<std::int16_t>& xs = f.xs;
    xs.resize(static_cast<size_t>(points));
    std::int32_t sum = 0;
    for (int i = 0; i < points; ++i) {
        const std::uint8_t flags = f.flags[static_cast<size_t>(i)];
        // For a one-byte delta, bit 16 is the sign instead: set adds the byte, clear subtracts it.
        if (flags & 2) sum += (flags & 16) ? r.U8(p) : -r.U8(p), p += 1;
        else if (!(flags & 16)) sum += r.I16(p), p += 2;
        // The x values are kept because a point can be tested against the box only when its y is
        // known, and the y deltas follow all the x deltas.
        xs[static_cast<size_t>(i)] = static_cast<std::int16_t>(sum);
    }
    sum = 0;
    for (int i = 0; i < points; ++i) {
        const std::uint8_t flags = f.flags[static_cast<size_t>(i)];
        if (flags & 4) sum += (flags & 32) ? r.U8(p) : -r.U8(p), p += 1;
        else if (!(flags & 32)) sum += r.I16(p), p += 2;
        if (!box.Holds(xs[static_cast<size_t>(i)], static_cast<std::int16_t>(sum))) return "a point lies outside its box";
    }
    return {};
}

std::string CheckGlyph(Font& f, std::uint32_t glyph, int level);

// Walks the component list, checking each used glyph through CheckGlyph before reading its box.
// The result stored in depth is one more than the deepest component's, so a glyph built from plain
// outlines gets 1.
std::string CheckCompositeGlyph(Font& f, std::uint32_t glyph, std::uint64_t at, std::uint64_t end, int level,
                                const Box& box) {
    const Reader& r = f.r;
    std::uint64_t p = at + 10;
    int deepest = 0;
    for (;;) {
        if (p + 4 > end) return "its component list is cut off";
        const std::uint16_t flags = r.U16(p);
        const std::uint32_t component = r.U16(p + 2);
        // stb places components by offsets only; matched points stop it on an assertion.
        if (!(flags & 2)) return "a component is placed by matching points, which is not supported";
        // Scaled components could reach past the box the glyph is drawn into.
        if (flags & (8 | 64 | 128)) return "a component is scaled, which is not supported";
        // Bit 1 selects two-byte offsets, making a record 8 bytes long instead of 6.
        if (p + ((flags & 1) ? 8 : 6) > end) return "its component list is cut off";
        const int dx = (flags & 1) ? r.I16(p + 4) : static_cast<std::int8_t>(r.U8(p + 4));
        const int dy = (flags & 1) ? r.I16(p + 6) : static_cast<std::int8_t>(r.U8(p + 5));
        p += 4 + ((flags & 1) ? 4 : 2);
        if (component >= f.numGlyphs) return "it uses glyph " + std::to_string(component) + ", past the last";
        if (component == glyph) return "it contains itself";
        if (std::string problem = CheckGlyph(f, component, level + 1); !problem.empty())
            return "its component " + std::to_string(component) + ": " + problem;
        // An empty component has no header, so there is no box to read.
        if (f.GlyphStart(component) != f.GlyphStart(component + 1)) {
            const std::uint64_t c = f.glyf.offset + f.GlyphStart(component);
            // Two opposite corners are enough, since both boxes are axis-aligned. A component box
            // from 0 to 500 moved by dx = 100 needs x1 of at least 600.
            if (!box.Holds(r.I16(c + 2) + dx, r.I16(c + 4) + dy) || !box.Holds(r.I16(c + 6) + dx, r.I16(c + 8) + dy))
                return "its component " + std::to_string(component) + " lies outside its box";
        }
        deepest = std::max<int>(deepest, f.depth[component]);
        if (!(flags & 32)) break;
    }
    // The level passed down does not cover this case: a component checked earlier returns at once,
    // whatever the level. Using one already at depth 16 gives 17 and is refused here.
    if (deepest + 1 > MaxCompositeDepth) return "its components nest too deep (or loop)";
    f.depth[glyph] = static_cast<std::int8_t>(deepest + 1);
    return {};
}

std::string CheckGlyph(Font& f, std::uint32_t glyph, int level) {
    // A glyph that has passed is not walked again, however many composites share it.
    if (f.depth[glyph] >= 0) return {};
    // Reached when a composite leads back to itself through others, as when A uses B and B uses A.
    if (f.depth[glyph] == -2) return "its components loop";
    if (level > MaxCompositeDepth) return "its components nest too deep";
    const std::uint64_t start = f.GlyphStart(glyph), stop = f.GlyphStart(glyph + 1);
    if (start == stop) {
        f.depth[glyph] = 0;  // no outline (a space)
        return {};
    }
    const Reader& r = f.r;
    const std::uint64_t at = f.glyf.offset + start, end = f.glyf.offset + stop;
    // The contour count and the four box values take 10 bytes and are read next.
    if (stop - start < 10) return "its header is cut off";
    const int contours = r.I16(at);
    const int x0 = r.I16(at + 2), y0 = r.I16(at + 4), x1 = r.I16(at + 6), y1 = r.I16(at + 8);
    // The bounding box sizes the glyph's bitmap and its rectangle in the packed atlas.
    if (x1 < x0 || y1 < y0) return "its bounding box is inverted";
    // At 2048 units per em a box may span up to 16384 units each way.
    if (x1 - x0 > MaxGlyphEms * static_cast<int>(f.unitsPerEm) || y1 - y0 > MaxGlyphEms * static_cast<int>(f.unitsPerEm))
        return "its box is larger than " + std::to_string(MaxGlyphEms) + " ems";
    const Box box{x0, y0, x1, y1};
    if (contours >= 0) {
        std::string problem = CheckSimpleGlyph(f, at, end, contours, box);
        if (problem.empty()) f.depth[glyph] = 0;
        return problem;
    }
    // The mark must be set before the components are visited, or a loop could not be recognised.
    // It is replaced by the real depth on success; on failure the whole check ends, so it is not
    // seen again.
    f.depth[glyph] = -2;
    return CheckCompositeGlyph(f, glyph, at, end, level, box);
}

// The subtable stb_truetype's InitFont picks: the last Unicode or Microsoft Unicode one.
std::string CheckCmap(const Font& f) {
    const Reader& r = f.r;
    const std::uint64_t cmap = f.cmap.offset, cmapEnd = f.cmap.offset + f.cmap.length;
    if (f.cmap.length < 4) return "table 'cmap' is too short";
    const std::uint32_t records = r.U16(cmap + 2);
    if (4 + 8ull * records > f.cmap.length) return "table 'cmap' is too short for its encodings";
    std::optional<std::uint64_t> chosen;
    for (std::uint32_t i = 0; i < records; ++i) {
        const std::uint64_t record = cmap + 4 + 8ull * i;
        const std::uint16_t platform = r.U16(record), encoding = r.U16(record + 2);
        // A later match replaces an earlier one. The offset comes straight from the file and is
        // tested against the table's end below, before it is used.
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) chosen = cmap + r.U32(record + 4);
    }
    if (!chosen) return "the font has no Unicode character map";
    const std::uint64_t m = *chosen;
    if (m + 4 > cmapEnd) return "the Unicode character map starts outside table 'cmap'";
    const std::uint64_t room = cmapEnd - m;
    switch (r.U16(m)) {
        case 0:
            if (r.U16(m + 2) > room) return "the byte character map runs past table 'cmap'";
            return {};
        case 6:
            // The header takes 10 bytes and each glyph index 2, so 100 entries need 210 bytes.
            if (room < 10 || 10 + 2ull * r.U16(m + 8) > room) return "the trimmed character map runs past table 'cmap'";
            return {};
        case 4: {
            if (room < 14) return "the segment character map is cut off";
            // The file stores twice the segment count.
            const std::uint32_t segments = r.U16(m + 6) / 2;
            if (segments == 0) return "the segment character map has no segments";
            // 16 bytes of fixed fields plus four arrays with 2 bytes per segment; passing this
            // covers every array read in the loop below.
            if (16 + 8ull * segments > room) return "the segment character map runs past table 'cmap'";
            // stb's binary search steps by the header's search values; they must match the count.
            std::uint32_t range = 1, selector = 0;
            while (range * 2 <= segments) range *= 2, ++selector;
            // For 39 segments, range ends at 32 and selector at 5, so the header must hold 64, 5
            // and 14.
            if (r.U16(m + 8) != 2 * range || r.U16(m + 10) != selector || r.U16(m + 12) != 2 * (segments - range))
                return "the segment character map's search values do not match its segments";
            for (std::uint32_t i = 0; i < segments; ++i) {
                const std::uint32_t endCode = r.U16(m + 14 + 2ull * i);
                const std::uint32_t startCode = r.U16(m + 16 + 2ull * segments + 2ull * i);
                const std::uint64_t rangeAt = m + 16 + 6ull * segments + 2ull * i;
                const std::uint32_t rangeOffset = r.U16(rangeAt);
                // With a zero offset, glyphs come from the code and a delta, with no index array
                // to run past the end. An inverted segment covers no codes.
                if (rangeOffset == 0 || endCode < startCode) continue;
                // The offset counts from its own position in the file, and the last code's
                // two-byte index is the furthest one read. Codes 65 to 90 with an offset of 100
                // reach to rangeAt + 152.
                if (rangeAt + rangeOffset + 2ull * (endCode - startCode) + 2 > cmapEnd)
                    return "segment " + std::to_string(i) + " of the character map points past table 'cmap'";
            }
            return {};
        }
        case 12:
        case 13:
            // Groups take 12 bytes each after a 16-byte header, and the 64-bit product cannot wrap
            // for a 32-bit count.
            if (room < 16 || 16 + 12ull * r.U32(m + 12) > room) return "the group character map runs past table 'cmap'";
            return {};
        default: return "character map format " + std::to_string(r.U16(m)) + " is not supported";
    }
}

std::string CheckKern(const Font& f) {
    if (!f.kern.present) return {};
    const Reader& r = f.r;
    if (f.kern.length < 4) return "table 'kern' is too short";
    // No subtables means no pairs, so the longer header is not required.
    if (r.U16(f.kern.offset + 2) == 0) return {};
    if (f.kern.length < 18) return "table 'kern' is too short";
    if (r.U16(f.kern.offset + 8) != 1) return {};  // not horizontal pairs: stb reads no further
    // Just the first subtable is examined. Its pairs start at byte 18 and take 6 bytes each, so
    // 100 pairs need 618 bytes.
    if (18 + 6ull * r.U16(f.kern.offset + 10) > f.kern.length) return "the kerning pairs run past table 'kern'";
    return {};
}

}  // namespace

std::string TrueTypeProblem(std::span<const std::uint8_t> bytes) {
    Font f(bytes);
    std::string problem = ReadDirectory(f);
    if (problem.empty()) problem = CheckMetrics(f);
    if (problem.empty()) problem = CheckCmap(f);
    if (problem.empty()) problem = CheckKern(f);
    if (!problem.empty()) return problem;
    // The glyph count is known only after CheckMetrics, and every glyph starts as unchecked.
    f.depth.assign(f.numGlyphs, -1);
    // Every glyph is checked, not just those the character map reaches. Each starts at level 0,
    // and the first failure ends the loop with the glyph's number in front of the reason.
    for (std::uint32_t g = 0; g < f.numGlyphs; ++g)
        if (problem = CheckGlyph(f, g, 0); !problem.empty()) return "glyph " + std::to_string(g) + ": " + problem;
    return {};
}

}  // namespace Engine
