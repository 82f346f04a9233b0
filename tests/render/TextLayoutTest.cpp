/*
 * Checks rich-text parsing and text layout against made-up glyph metrics, so no font is loaded and
 * the expected positions can be worked out by hand. RichText::Parse turns a string into coloured
 * characters, while TextLayout takes the tagged string itself and yields glyphs plus lines that
 * each name a range of those glyphs. Small helpers flatten both results into strings that are easy
 * to compare. Positions are relative to the box with y growing upwards, so later lines have
 * smaller baselines.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Draw2D/RichText.h"
#include "engine/Draw2D/TextLayout.h"

using namespace Engine;

namespace {

// Every character 10 px wide (so widths are easy to state), "AV" kerned by -3, ascent 8,
// descent -2, line gap 2: a line is 12 px, a single line block 10 px.
class FixedMetrics final : public GlyphMetrics {
public:
    // The int argument is ignored in all three overrides, so the metrics stay the same whatever
    // the layout passes for it.
    float Advance(uint32_t, int) const override { return 10; }
    // Only A followed by V is kerned; V followed by A is not, which the "AVA" test depends on.
    float Kerning(uint32_t l, uint32_t r, int) const override { return l == 'A' && r == 'V' ? -3.0f : 0.0f; }
    FontVerticalMetrics VerticalMetrics(int) const override { return {8, -2, 2}; }
};

std::string Utf8(const std::vector<uint32_t>& cps) {
    std::string s;
    for (uint32_t c : cps) s += static_cast<char>(c);  // tests only use ASCII here
    return s;
}

// Rebuilds the text of each line from its glyph range. Trailing spaces are dropped, so the
// expected lines do not depend on whether the space at a break stays with its line.
std::vector<std::string> LineTexts(const TextLayout& layout) {
    std::vector<std::string> out;
    for (const TextLine& line : layout.Lines()) {
        std::vector<uint32_t> cps;
        for (uint32_t i = 0; i < line.glyphCount; ++i) cps.push_back(layout.Glyphs()[line.firstGlyph + i].codepoint);
        std::string text = Utf8(cps);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out.push_back(text);
    }
    return out;
}

// One letter per character: w base colour (white), r red, g green, b blue, h half-transparent green.
char ColorCode(Color c) {
    if (c == Color::White()) return 'w';
    if (c == Color::Red()) return 'r';
    if (c == Color::Green()) return 'g';
    if (c == Color::Blue()) return 'b';
    // Hex 80 is 128, giving an alpha of about 0.502, compared with a tolerance because it is a
    // rounded fraction. A colour that matches nothing becomes '?' and so fails the string
    // comparison.
    if (c.g == 1 && c.r == 0 && c.b == 0 && std::abs(c.a - 128 / 255.0f) < 1e-3f) return 'h';
    return '?';
}

// Both visible and colors hold one character per parsed character, so they must be equally long in
// a case.
struct TagCase {
    const char* text;
    bool rich;
    const char* visible;
    const char* colors;
};

void PrintTo(const TagCase& c, std::ostream* os) { *os << '"' << c.text << '"' << (c.rich ? "" : " (plain)"); }

class RichTextTags : public ::testing::TestWithParam<TagCase> {};

}  // namespace

TEST_P(RichTextTags, ColourTagsColourTheirRunAndAnythingElseIsDrawnAsText) {
    const TagCase& c = GetParam();
    std::vector<StyledChar> chars;
    RichText::Parse(c.text, Color::White(), c.rich, chars);
    std::string visible, colors;
    for (const StyledChar& ch : chars) {
        visible += static_cast<char>(ch.codepoint);
        colors += ColorCode(ch.color);
    }
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(colors, c.colors);
}

// A closing tag returns to the enclosing colour, as in "rgrw", and an unclosed one colours the
// rest. Tag names ignore case, and the value may be a name, quoted, or hex with six or eight
// digits. An unknown tag, a four-digit value, a missing '>' or a stray closing tag stays visible
// as text in the current colour.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextTags,
    ::testing::Values(TagCase{"plain", true, "plain", "wwwww"},
                      TagCase{"a<color=#ff0000>b</color>c", true, "abc", "wrw"},
                      TagCase{"<color=#FF0000>r<color=#00ff00>g</color>r</color>w", true, "rgrw", "rgrw"},
                      TagCase{"<color=#00ff0080>x</color>", true, "x", "h"},
                      TagCase{"<color=red>x</color><COLOR=blue>y</COLOR>", true, "xy", "rb"},
                      TagCase{"<color=\"#0000ff\">x</color>", true, "x", "b"},
                      TagCase{"<color=#ff0000>runs to the end", true, "runs to the end", "rrrrrrrrrrrrrrr"},
                      TagCase{"<b>x</b>", true, "<b>x</b>", "wwwwwwww"},
                      TagCase{"<color=#ff00>x", true, "<color=#ff00>x", "wwwwwwwwwwwwww"},
                      TagCase{"<color=#ff0000", true, "<color=#ff0000", "wwwwwwwwwwwwww"},
                      TagCase{"a</color>", true, "a</color>", "wwwwwwwww"},
                      TagCase{"1 < 2 > 0", true, "1 < 2 > 0", "wwwwwwwww"},
                      TagCase{"<color=#ff0000>x</color>", false, "<color=#ff0000>x</color>", "wwwwwwwwwwwwwwwwwwwwwwww"}));

TEST(RichTextTest, TagColoursKeepTheBaseAlphaSoFadingALabelFadesItsColouredRuns) {
    std::vector<StyledChar> chars;
    RichText::Parse("<color=#ff000080>x</color>y", Color{1, 1, 1, 0.5f}, true, chars);
    ASSERT_EQ(chars.size(), 2u);
    // The two alphas multiply: 128 / 255 * 0.5 is about 0.25098, which the tolerance of 0.001 just
    // admits.
    EXPECT_NEAR(chars[0].color.a, 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(chars[1].color.a, 0.5f);
}

TEST(RichTextTest, Utf8IsDecodedAndInvalidBytesBecomeTheReplacementCharacter) {
    std::vector<StyledChar> chars;
    // Sequences of two, three and four bytes come first, then FF, which can never occur in UTF-8.
    // The final C3 lacks its continuation byte; together with the carriage return it leaves a
    // single FFFD. The 'z' also ends the hex escape before it, where a digit or a letter from a to
    // f would be read as part of it.
    RichText::Parse("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFFz\xC3\r", Color::White(), true, chars);
    std::vector<uint32_t> cps;
    for (const StyledChar& c : chars) cps.push_back(c.codepoint);
    EXPECT_EQ(cps, (std::vector<uint32_t>{0xE9, 0x20AC, 0x1F600, 0xFFFD, 'z', 0xFFFD}));
    EXPECT_EQ(RichText::StripTags("caf\xC3\xA9 <color=red>ok</color>"), "caf\xC3\xA9 ok");
}

namespace {
struct WrapCase {
    const char* text;
    bool wrap;
    std::vector<std::string> lines;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
class TextWrapping : public ::testing::TestWithParam<WrapCase> {};
}  // namespace

TEST_P(TextWrapping, LinesBreakAtSpacesToFitTheBoxWidth) {
    const WrapCase& c = GetParam();
    FixedMetrics metrics;
    TextSettings settings;
    settings.wrap = c.wrap;
    TextLayout layout;
    layout.Layout(c.text, metrics, settings, {100, 100});  // ten characters per line
    EXPECT_EQ(LineTexts(layout), c.lines);
    // Unwrapped text may exceed the box: "hello world" is 110 px wide, so the limit holds for
    // wrapped cases only.
    for (const TextLine& line : layout.Lines())
        if (c.wrap) {
            EXPECT_LE(line.width, 100.0f);
        }
}

// In "one two three four", adding "three" to the first line would need 130 px, so it moves down. A
// word longer than a line is split after ten characters, but first moves to a line of its own, as
// after "go". A newline at the end opens one more empty line, whereas an empty string gives no
// lines at all. Tags take up no width.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrapping,
    ::testing::Values(WrapCase{"hello world", true, {"hello", "world"}},
                      WrapCase{"hello", true, {"hello"}},
                      WrapCase{"one two three four", true, {"one two", "three four"}},  // exactly 100 px fits
                      WrapCase{"aaaaaaaaaaaaaaa", true, {"aaaaaaaaaa", "aaaaa"}},
                      WrapCase{"go aaaaaaaaaaaaaaa", true, {"go", "aaaaaaaaaa", "aaaaa"}},
                      WrapCase{"line1\nline2", true, {"line1", "line2"}},
                      WrapCase{"a\n\nb\n", true, {"a", "", "b", ""}},
                      WrapCase{"<color=#ff0000>hello</color> world", true, {"hello", "world"}},
                      WrapCase{"hello world", false, {"hello world"}},
                      WrapCase{"", true, {}}));

namespace {
struct AlignCase {
    TextAnchor anchor;
    float x, baseline;
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << "anchor " << static_cast<int>(c.anchor); }
class TextAlignment : public ::testing::TestWithParam<AlignCase> {};
}  // namespace

// Glyph positions already include the offset of the line, so the second glyph sits one advance, 10
// px, to the right of the line's x.
TEST_P(TextAlignment, ALinePlacesByTheAnchorInsideTheBox) {
    FixedMetrics metrics;
    TextSettings settings;
    settings.alignment = GetParam().anchor;
    TextLayout layout;
    layout.Layout("abcd", metrics, settings, {200, 100});  // 40 px wide, block 10 px high
    ASSERT_EQ(layout.Lines().size(), 1u);
    EXPECT_FLOAT_EQ(layout.Lines()[0].x, GetParam().x);
    EXPECT_FLOAT_EQ(layout.Lines()[0].baseline, GetParam().baseline);
    EXPECT_FLOAT_EQ(layout.Glyphs()[1].position.x, GetParam().x + 10);
}

// Horizontally the free space is 200 - 40 = 160, halved to 80 for centre. Vertically the upper
// baseline is 100 - 8 = 92 and the lower one is 0 + 2 = 2. In the middle the block starts at (100
// - 10) / 2 = 45, which puts the baseline at 47.
INSTANTIATE_TEST_SUITE_P(Anchors, TextAlignment,
                         ::testing::Values(AlignCase{TextAnchor::UpperLeft, 0, 92}, AlignCase{TextAnchor::UpperCenter, 80, 92},
                                           AlignCase{TextAnchor::UpperRight, 160, 92}, AlignCase{TextAnchor::MiddleLeft, 0, 47},
                                           AlignCase{TextAnchor::MiddleCenter, 80, 47}, AlignCase{TextAnchor::MiddleRight, 160, 47},
                                           AlignCase{TextAnchor::LowerLeft, 0, 2}, AlignCase{TextAnchor::LowerCenter, 80, 2},
                                           AlignCase{TextAnchor::LowerRight, 160, 2}));

TEST(TextLayoutTest, EachLineOfAMultiLineBlockIsAlignedOnItsOwnAndSpacedByTheLineHeight) {
    FixedMetrics metrics;
    TextSettings settings;
    settings.alignment = TextAnchor::MiddleCenter;
    settings.lineSpacing = 1.5f;
    TextLayout layout;
    layout.Layout("ab\nabcd  ", metrics, settings, {100, 60});
    ASSERT_EQ(layout.Lines().size(), 2u);
    // Trailing spaces do not count for alignment.
    EXPECT_FLOAT_EQ(layout.Lines()[0].x, 40);
    // Only "abcd" counts: (100 - 40) / 2 = 30. With its two spaces the line would be 60 px wide
    // and start at 20.
    EXPECT_FLOAT_EQ(layout.Lines()[1].x, 30);
    EXPECT_FLOAT_EQ(layout.Lines()[0].baseline - layout.Lines()[1].baseline, 18);  // 12 * 1.5
    EXPECT_FLOAT_EQ(layout.Extent().x, 40);
    EXPECT_FLOAT_EQ(layout.Extent().y, 28);  // 10 + 18
    // The block is centred: as much room above the first ascent as below the last descent.
    float top = layout.Lines()[0].baseline + 8, bottom = layout.Lines()[1].baseline - 2;
    // The block is 28 px high, so 16 px stay free on either side: the baselines are 36 and 18, the
    // top is 44 and the bottom 16.
    EXPECT_FLOAT_EQ(60 - top, bottom);
}

TEST(TextLayoutTest, KerningMovesTheFollowingGlyphAndCountsInTheWidth) {
    FixedMetrics metrics;
    TextLayout layout;
    // The box has no width, yet the word must stay on one line, or the extent below would be
    // smaller than 27.
    layout.Layout("AVA", metrics, TextSettings{}, {0, 0});
    ASSERT_EQ(layout.Glyphs().size(), 3u);
    // The first advance less the kerning gives 10 - 3 = 7; the last A follows at 7 + 10 = 17 and
    // ends at 27.
    EXPECT_FLOAT_EQ(layout.Glyphs()[1].position.x, 7);
    EXPECT_FLOAT_EQ(layout.Glyphs()[2].position.x, 17);
    EXPECT_FLOAT_EQ(layout.Extent().x, 27);
}

TEST(TextLayoutTest, MeasureGivesThePreferredSizeOrTheWrappedOne) {
    FixedMetrics metrics;
    TextLayout layout;
    Vector2 natural = layout.Measure("hello world", metrics, TextSettings{});
    EXPECT_FLOAT_EQ(natural.x, 110);
    EXPECT_FLOAT_EQ(natural.y, 10);
    // At 60 px the text breaks into two words of 50 px each, and the second line adds 12 px to the
    // height of 10. The same layout object serves all three calls, so nothing may carry over from
    // the text before.
    Vector2 wrapped = layout.Measure("hello world", metrics, TextSettings{}, 60);
    EXPECT_FLOAT_EQ(wrapped.x, 50);
    EXPECT_FLOAT_EQ(wrapped.y, 22);
    EXPECT_EQ(layout.Measure("", metrics, TextSettings{}), Vector2(0, 0));
}

TEST(TextLayoutTest, GlyphsCarryTheirRunColour) {
    FixedMetrics metrics;
    TextSettings settings;
    settings.color = Color::Blue();
    TextLayout layout;
    layout.Layout("a <color=#ff0000>b</color> c", metrics, settings, {0, 0});
    std::string codes;
    for (const LaidOutGlyph& g : layout.Glyphs()) codes += ColorCode(g.color);
    // Spaces are glyphs too and take the colour of their run, so five codes are expected. Text
    // outside the tag uses settings.color.
    EXPECT_EQ(codes, "bbrbb");
}
