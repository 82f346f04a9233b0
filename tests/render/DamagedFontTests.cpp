// Damaged fonts are refused at load with the reason, never read out of bounds when text is drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/Core/Log.h"
#include "engine/UI/Font.h"

using namespace Engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector rather than an error, since an iterator over
// a failed stream already equals the end iterator.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes Shipped() { return ReadFile(std::string(HS_DEFAULT_RESOURCES_DIR) + "/Fonts/DejaVuSans.ttf"); }
// Five glyphs ('B' a composite of 'A'), a format-4 character map and one kern pair.
Bytes Tiny() { return ReadFile(std::string(HS_DEFAULT_RESOURCES_DIR) + "/../fuzz/corpus/font/tiny.ttf"); }

// Font files are big-endian: the bytes 0x01 0x02 read as 0x0102, or 258. There is no range check,
// so the caller must keep at + 1 inside the bytes.
std::uint32_t U16(const Bytes& b, std::size_t at) { return b[at] << 8 | b[at + 1]; }
std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) << 16 | U16(b, at + 2); }
// Keeps the low 16 bits, so a negative value is stored in two's complement: 40 - 65 = -25 becomes
// the bytes 0xFF 0xE7.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

// Offset of a table in the file.
std::size_t Table(const Bytes& b, const char* tag) {
    // The table count is at byte 4, and the 16-byte records start at byte 12 with the tag first
    // and the file offset 8 bytes in. The record for i = 2 is at 44, its offset field at 52.
    for (std::size_t i = 0, n = U16(b, 4); i < n; ++i) {
        std::size_t record = 12 + 16 * i;
        if (std::string(b.begin() + record, b.begin() + record + 4) == tag) return U32(b, record + 8);
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, so a value must still
    // be returned.
    ADD_FAILURE() << "no table " << tag;
    return 0;
}

// Offset of a glyph's outline in the file.
std::size_t Glyph(const Bytes& b, std::uint32_t glyph) {
    // This field selects the width of the glyph locations: 1 means 32-bit byte offsets, otherwise
    // 16-bit offsets stored halved. A short entry of 0x10 therefore means 32 bytes into 'glyf'.
    const bool longLoca = U16(b, Table(b, "head") + 50) == 1;
    const std::size_t loca = Table(b, "loca");
    return Table(b, "glyf") + (longLoca ? U32(b, loca + 4 * glyph) : 2 * U16(b, loca + 2 * glyph));
}

// Loads the bytes; the warnings logged meanwhile.
std::shared_ptr<Font> Load(Bytes bytes, std::vector<std::string>& warnings) {
    // Expected warnings go to the sink instead of cluttering the test output.
    Log::SetEchoToStderr(false);
    int sink = Log::AddSink([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    // The name given here is the one the refusal tests look for in the warning.
    auto font = Font::LoadMemory(std::move(bytes), "damaged.ttf");
    // The sink holds a reference to the caller's vector, so it must not outlive this call.
    Log::RemoveSink(sink);
    Log::Reset();
    return font;
}

// Draws every covered character at a few sizes.
void DrawEverything(Font& font) {
    for (int px : {7, 24, Font::MaxPixelSize}) {
        // The range goes well beyond what the fonts cover, so the fallback for missing characters
        // is exercised too. GetGlyph's result is ignored because a character without pixels is no
        // error.
        for (std::uint32_t cp = 0; cp < 0x2200; ++cp) {
            BakedGlyph g;
            font.GetGlyph(cp, px, g);
            font.Advance(cp, px);
            font.Kerning(cp, 'V', px);
        }
        // An ASSERT in a helper returns from the helper alone: the test is marked failed, but its
        // caller carries on.
        ASSERT_NE(font.Atlas(px), nullptr);
    }
}

}  // namespace

TEST(DamagedFont, TheShippedAndTheHandMadeFontLoadAndDraw) {
    for (Bytes bytes : {Shipped(), Tiny()}) {
        std::vector<std::string> warnings;
        auto font = Load(bytes, warnings);
        ASSERT_NE(font, nullptr) << (warnings.empty() ? "" : warnings[0]);
        EXPECT_TRUE(warnings.empty());
        DrawEverything(*font);
    }
    std::vector<std::string> warnings;
    auto tiny = Load(Tiny(), warnings);
    ASSERT_NE(tiny, nullptr);
    BakedGlyph composite;
    // 'B' has no outline of its own, so this passes only if its component is resolved.
    EXPECT_TRUE(tiny->GetGlyph('B', 24, composite));
    // The kern pair is negative: it pulls the two letters together.
    EXPECT_LT(tiny->Kerning('A', 'B', 24), 0);
}

TEST(DamagedFont, ADamagedFontIsRefusedAtLoadWithTheReason) {
    // The font is a function, so each case damages a fresh copy. The last field is a part of the
    // warning that must appear, which proves the font was refused for this damage and not for some
    // other.
    struct Case {
        const char* what;
        Bytes (*font)();
        std::function<void(Bytes&)> damage;
        const char* says;
    };
    // Offsets are counted from the start of a table or glyph. In a composite, 10 header bytes and
    // 2 flag bytes precede the component's glyph index, hence + 12. In the character map, 12 bytes
    // precede the subtable; its delta array begins 16 + 4 * 4 bytes in for four segments, and 2 *
    // 2 picks the third. A delta of 40 - 65 sends 'A' (65) to glyph 40, though the font has five.
    const std::vector<Case> cases = {
        {"cut inside the header", Shipped, [](Bytes& b) { b.resize(11); }, "shorter than a font header"},
        {"cut inside the table directory", Shipped, [](Bytes& b) { b.resize(100); }, "table directory runs past"},
        {"cut in half", Shipped, [](Bytes& b) { b.resize(b.size() / 2); }, "runs past the end of the file"},
        {"one byte short", Shipped, [](Bytes& b) { b.pop_back(); }, "runs past the end of the file"},
        {"a glyph box turned inside out", Shipped,
         [](Bytes& b) { Put16(b, Glyph(b, 36) + 6, 0x8000); }, "bounding box is inverted"},
        {"a glyph's point count overwritten", Shipped,
         [](Bytes& b) {
             // The contour ends follow the 10-byte glyph header, and the contour count is the
             // glyph's first field: with two contours the last end is at g + 12. An end of 0xFFFE
             // claims 65535 points, far more than the data holds.
             const std::size_t g = Glyph(b, 36);
             Put16(b, g + 10 + 2 * (U16(b, g) - 1), 0xFFFE);  // the last contour's end
         },
         "cut off"},
        {"a composite that contains itself", Tiny, [](Bytes& b) { Put16(b, Glyph(b, 3) + 12, 3); }, "contains itself"},
        {"a composite of a glyph past the last", Tiny, [](Bytes& b) { Put16(b, Glyph(b, 3) + 12, 99); }, "past the last"},
        {"a glyph location past the glyph table", Tiny, [](Bytes& b) { Put16(b, Table(b, "loca") + 10, 0x4000); },
         "outside table 'glyf'"},
        {"no horizontal metrics", Tiny, [](Bytes& b) { Put16(b, Table(b, "hhea") + 34, 0); }, "no horizontal metrics"},
        {"a character map whose search values lie", Tiny, [](Bytes& b) { Put16(b, Table(b, "cmap") + 12 + 8, 64); },
         "search values do not match"},
        {"a character map naming a glyph the font lacks", Tiny,
         [](Bytes& b) { Put16(b, Table(b, "cmap") + 12 + 16 + 4 * 4 + 2 * 2, 40 - 65); },  // the delta of 'A'
         "names glyphs it does not have"},
        {"kerning pairs past their table", Tiny, [](Bytes& b) { Put16(b, Table(b, "kern") + 10, 1000); },
         "kerning pairs run past"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = c.font();
        c.damage(bytes);
        std::vector<std::string> warnings;
        EXPECT_EQ(Load(bytes, warnings), nullptr);
        // Exactly one warning is expected, and the ASSERT also keeps warnings[0] below from
        // indexing an empty vector.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("damaged.ttf"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
    }
}

TEST(DamagedFont, GlyphDataOverwrittenAtRandomIsRefusedOrDrawsSafely) {
    const Bytes shipped = Shipped();
    // Damage falls between the outlines of glyphs 3 and 200, leaving the directory and the glyph
    // locations intact, so the outline checks are what gets tested.
    const std::size_t glyf = Table(shipped, "glyf"), first = Glyph(shipped, 3), last = Glyph(shipped, 200);
    ASSERT_LT(glyf, first);
    // A fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    int refused = 0;
    for (int round = 0; round < 24; ++round) {
        Bytes bytes = shipped;
        for (int i = 0; i < 32; ++i)
            bytes[std::uniform_int_distribution<std::size_t>(first, last)(random)] = static_cast<std::uint8_t>(random());
        std::vector<std::string> warnings;
        auto font = Load(bytes, warnings);
        // Either outcome is fine, but a refusal must give its one reason and an accepted font must
        // survive being drawn in full.
        if (!font) {
            ++refused;
            ASSERT_EQ(warnings.size(), 1u);
            continue;
        }
        DrawEverything(*font);
    }
    // Without a single refusal, the rounds would show nothing about how broken outlines are
    // caught.
    EXPECT_GT(refused, 0);
}
