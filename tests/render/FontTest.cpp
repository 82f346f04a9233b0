/*
 * Loads the shipped font and checks what text drawing relies on: metrics that scale with the pixel
 * size, a fallback for uncovered characters, glyphs baked on demand into one atlas per size, and
 * wrapping by real advances. The fixture loads a new font for each of its tests, so atlas counts
 * start from the state right after loading. The last test needs no font and checks that bad input
 * gives null and a warning.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Core/Log.h"
#include "engine/UI/Font.h"
#include "engine/UI/TextLayout.h"

using namespace Engine;

namespace {
std::string FontPath(const char* file) { return std::string(HS_DEFAULT_RESOURCES_DIR) + "/Fonts/" + file; }

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::LoadFile(FontPath("DejaVuSans.ttf"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the font
        // without checking it.
        ASSERT_NE(font, nullptr);
    }
    std::shared_ptr<Font> font;
};
}  // namespace

TEST_F(FontTest, MetricsComeFromTheFileAndScaleWithThePixelSize) {
    FontVerticalMetrics m = font->VerticalMetrics(20);
    EXPECT_GT(m.ascent, 15);
    EXPECT_LT(m.ascent, 20);
    EXPECT_LT(m.descent, 0);
    EXPECT_GT(font->Advance('W', 20), font->Advance('i', 20));
    // Advances scale linearly, without rounding to whole pixels; otherwise doubling the size would
    // not double the advance this closely.
    EXPECT_NEAR(font->Advance('W', 40), 2 * font->Advance('W', 20), 1e-3f);
    EXPECT_NEAR(font->VerticalMetrics(40).ascent, 2 * m.ascent, 1e-3f);
}

TEST_F(FontTest, UncoveredCodepointsAreDrawnAndMeasuredAsAQuestionMark) {
    // A Chinese character that the font does not cover.
    EXPECT_EQ(font->Resolve(0x4E2D), static_cast<uint32_t>('?'));
    EXPECT_EQ(font->Resolve(0xE9), 0xE9u);      // é
    EXPECT_EQ(font->Resolve(0x20AC), 0x20ACu);  // €
    EXPECT_FLOAT_EQ(font->Advance(0x4E2D, 16), font->Advance('?', 16));
}

TEST_F(FontTest, GlyphsAreBakedOncePerPixelSizeIntoAnAtlasThatHoldsTheirPixels) {
    // Later counts are relative to this one, and sizes 24 and 12 must both differ from the size
    // baked at load for them to hold.
    const size_t bakedAtLoad = font->AtlasCount();  // one size is baked when the font loads
    EXPECT_EQ(bakedAtLoad, 1u);
    BakedGlyph a;
    ASSERT_TRUE(font->GetGlyph('A', 24, a));
    EXPECT_EQ(font->AtlasCount(), bakedAtLoad + 1);
    BakedGlyph space;
    // A space has no pixels, so there is no quad to draw, though it may still advance the pen.
    EXPECT_FALSE(font->GetGlyph(' ', 24, space));
    BakedGlyph again;
    font->GetGlyph('B', 24, again);
    // A second glyph of the same size shares the atlas; a new size adds another.
    EXPECT_EQ(font->AtlasCount(), bakedAtLoad + 1);
    font->GetGlyph('A', 12, again);
    EXPECT_EQ(font->AtlasCount(), bakedAtLoad + 2);

    // 'A' sits on the baseline, is about as tall as the ascent and has whole-pixel edges.
    EXPECT_NEAR(a.y0, 0, 1.0f);
    EXPECT_GT(a.y1, 14);
    EXPECT_LE(a.y1, font->VerticalMetrics(24).ascent + 1);
    EXPECT_FLOAT_EQ(a.x0, std::round(a.x0));
    EXPECT_FLOAT_EQ(a.y1 - a.y0, std::round(a.y1 - a.y0));

    const Texture* atlas = font->Atlas(24);
    ASSERT_NE(atlas, nullptr);
    // The atlas rectangle of the glyph matches its quad size and has coverage inside.
    int x0 = static_cast<int>(a.u0 * atlas->Width() + 0.5f), x1 = static_cast<int>(a.u1 * atlas->Width() + 0.5f);
    // Texture coordinates are turned back into pixels. Adding 0.5 before the cast rounds to
    // nearest, so a product of 31.9997 gives 32 and not 31.
    int y0 = static_cast<int>(a.v0 * atlas->Height() + 0.5f), y1 = static_cast<int>(a.v1 * atlas->Height() + 0.5f);
    EXPECT_EQ(x1 - x0, static_cast<int>(a.x1 - a.x0));
    EXPECT_EQ(y1 - y0, static_cast<int>(a.y1 - a.y0));
    float coverage = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) coverage += atlas->GetPixel(x, y).a;
    // The sum of alpha shows that the glyph was really rasterised here, not just given an empty
    // rectangle.
    EXPECT_GT(coverage, 20);
    EXPECT_EQ(atlas->GetPixel(x0, y0).r, 1.0f);  // white glyphs, tinted by the vertex colour
}

TEST_F(FontTest, LayoutWithTheRealFontWrapsAtTheBoxWidth) {
    TextLayout layout;
    TextSettings settings;
    settings.fontSize = 16;
    // Room for twelve of the wide letter 'm', too narrow for the whole sentence but wide enough
    // for each word.
    float width = font->Advance('m', 16) * 12;
    layout.Layout("the guard walks the corridor at night", *font, settings, {width, 200});
    EXPECT_GT(layout.Lines().size(), 1u);
    for (const TextLine& line : layout.Lines()) EXPECT_LE(line.width, width + 0.01f);
}

TEST(FontLoadingTest, AMissingFileOrBytesThatAreNoFontGiveNoFont) {
    Log::SetEchoToStderr(false);
    int warnings = 0;
    // The comparison adds 1 for a warning and 0 for other levels.
    int sink = Log::AddSink([&](LogLevel level, const std::string&) { warnings += level == LogLevel::Warning; });
    EXPECT_EQ(Font::LoadFile("/nonexistent/font.ttf"), nullptr);
    // Long enough to hold a font header, so its contents and not its length must give it away.
    EXPECT_EQ(Font::LoadMemory(std::vector<uint8_t>(64, 0x42)), nullptr);
    EXPECT_EQ(Font::LoadMemory({}), nullptr);
    Log::RemoveSink(sink);
    Log::Reset();
    EXPECT_EQ(warnings, 3);  // each one says why
}
