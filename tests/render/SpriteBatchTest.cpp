/*
 * Checks the geometry that a SpriteBatch collects: the tests submit rectangles, images and text,
 * then read back the vertices, indices and batches. Many of them share one square, box, whose y
 * grows upwards while texture v grows downwards. Two parameterised suites cover partial fills, the
 * linear ones by exact bounds and texture edges, the radial ones by swept area and a containing
 * rectangle. Clip and transform are state on the batch that applies to submissions made after the
 * call, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Draw2D/Font.h"
#include "engine/Draw2D/SpriteBatch.h"
#include "engine/Render/Texture.h"

using namespace Engine;

namespace {
const Rect box{100, 50, 200, 200};  // centre (200, 150)

// Sums half the absolute cross product of two edges for each index triple, so winding does not
// matter, but overlapping triangles would count twice. The index count must be a multiple of
// three, or the last step would read past the end.
float TriangleArea(const SpriteBatch& batch) {
    auto v = batch.Vertices();
    auto idx = batch.Indices();
    float area = 0;
    for (size_t i = 0; i < idx.size(); i += 3) {
        Vector2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Shrinks or grows an inverted start range to fit the vertices. With no vertices it stays
// inverted, from 1e9 to -1e9, so the result means something only after a draw that added geometry.
Rect VertexBounds(const SpriteBatch& batch) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UiVertex& v : batch.Vertices()) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}
}  // namespace

TEST(SpriteBatchTest, SubmissionsWithTheSameTextureAndClipShareOneBatchInSubmissionOrder) {
    Texture a(4, 4), b(4, 4);
    SpriteBatch batch;
    batch.DrawImage({0, 0, 10, 10}, &a, Color::White());
    batch.DrawImage({10, 0, 10, 10}, &a, Color::White());
    batch.DrawImage({20, 0, 10, 10}, &b, Color::White());
    batch.SetClipRect({0, 0, 15, 15});
    // Same texture as the submission before, yet the new clip rectangle has to start another
    // batch.
    batch.DrawImage({30, 0, 10, 10}, &b, Color::White());
    batch.ClearClipRect();
    batch.DrawRect({40, 0, 10, 10}, Color::Red());
    auto batches = batch.Batches();
    // An ASSERT ends the test on a mismatch, so the indexing below cannot run past the end.
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].texture, &a);
    EXPECT_EQ(batches[0].indexCount, 12u);
    EXPECT_EQ(batches[1].texture, &b);
    EXPECT_FALSE(batches[1].clipped);
    EXPECT_TRUE(batches[2].clipped);
    EXPECT_EQ(batches[2].clip, Rect(0, 0, 15, 15));
    EXPECT_EQ(batches[3].texture, nullptr);
    // Two quads with a, one with b and one clipped with b come first: 12 + 6 + 6 = 24 indices.
    EXPECT_EQ(batches[3].firstIndex, 24u);
    // At four vertices per quad, the fifth submission starts at vertex 16.
    EXPECT_EQ(batch.Vertices()[16].color, Color::Red().ToRGBA8());

    batch.Clear();
    EXPECT_TRUE(batch.Batches().empty());
    EXPECT_TRUE(batch.Vertices().empty());
}

TEST(SpriteBatchTest, ImageCoordinatesHaveVUpAndBecomeTopDownTextureRows) {
    Texture t(4, 4);
    SpriteBatch batch;
    // The region spans u 0.25 to 0.75 and v 0.5 to 1 from the bottom. Flipped as 1 - v, that is
    // 0.5 at the lower edge and 0 at the upper one.
    batch.DrawImage(box, &t, Color::White(), {}, {0.25f, 0.5f, 0.5f, 0.5f});
    auto v = batch.Vertices();
    ASSERT_EQ(v.size(), 4u);
    // Bottom-left corner of the rectangle samples the lower-left of the chosen region.
    EXPECT_EQ(v[0].position, Vector2(100, 50));
    EXPECT_FLOAT_EQ(v[0].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(v[0].uv.y, 0.5f);  // v = 0.5 from the bottom is row 0.5 from the top
    EXPECT_EQ(v[2].position, Vector2(300, 250));
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.75f);
    EXPECT_FLOAT_EQ(v[2].uv.y, 0.0f);  // the top of the image
}

namespace {
// One partial fill with its expected result. Origin 0 stands for left or bottom, origin 1 for
// right or top. As texture v counts from the top, vTop is the smaller value.
struct LinearFillCase {
    FillMethod method;
    int origin;
    float amount;
    Rect shown;
    float u0, u1, vTop, vBottom;  // texture-space extent of what is shown
};
// GoogleTest finds this overload by argument-dependent lookup to describe a failing parameter, so
// it must stay in the namespace of its type.
void PrintTo(const LinearFillCase& c, std::ostream* os) {
    *os << (c.method == FillMethod::Horizontal ? "horizontal" : "vertical") << " origin " << c.origin << " amount " << c.amount;
}
class LinearFill : public ::testing::TestWithParam<LinearFillCase> {};
}  // namespace

TEST_P(LinearFill, ShowsTheShareOfTheImageFromTheOrigin) {
    const LinearFillCase& c = GetParam();
    Texture t(4, 4);
    SpriteBatch batch;
    // The fill takes the amount before the origin, the reverse of their order in LinearFillCase.
    batch.DrawImage(box, &t, Color::White(), {c.method, c.amount, c.origin});
    EXPECT_EQ(VertexBounds(batch), c.shown);
    auto v = batch.Vertices();
    ASSERT_EQ(v.size(), 4u);
    // Vertices 0 and 2 are the bottom-left and top-right corners, so together they carry all four
    // texture edges.
    EXPECT_FLOAT_EQ(v[0].uv.x, c.u0);
    EXPECT_FLOAT_EQ(v[2].uv.x, c.u1);
    EXPECT_FLOAT_EQ(v[2].uv.y, c.vTop);
    EXPECT_FLOAT_EQ(v[0].uv.y, c.vBottom);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinearFill,
    ::testing::Values(LinearFillCase{FillMethod::Horizontal, 0, 0.25f, {100, 50, 50, 200}, 0, 0.25f, 0, 1},
                      LinearFillCase{FillMethod::Horizontal, 1, 0.25f, {250, 50, 50, 200}, 0.75f, 1, 0, 1},
                      LinearFillCase{FillMethod::Horizontal, 0, 1.5f, {100, 50, 200, 200}, 0, 1, 0, 1},
                      LinearFillCase{FillMethod::Vertical, 0, 0.25f, {100, 50, 200, 50}, 0, 1, 0.75f, 1},
                      LinearFillCase{FillMethod::Vertical, 1, 0.25f, {100, 200, 200, 50}, 0, 1, 0, 0.25f}));

namespace {
// The origin picks the edge at whose midpoint the sweep starts: 0 bottom, 1 right, 2 top, 3 left.
struct RadialCase {
    int origin;
    bool clockwise;
    float amount;
    Rect quadrant;  // where everything drawn must lie
};
void PrintTo(const RadialCase& c, std::ostream* os) {
    *os << "origin " << c.origin << (c.clockwise ? " clockwise " : " counter-clockwise ") << c.amount;
}
class RadialFill : public ::testing::TestWithParam<RadialCase> {};
}  // namespace

TEST_P(RadialFill, SweepsItsShareOfTheImageFromTheOriginInTheGivenDirection) {
    const RadialCase& c = GetParam();
    SpriteBatch batch;
    batch.DrawImage(box, nullptr, Color::White(), {FillMethod::Radial360, c.amount, c.origin, c.clockwise});
    // At multiples of 1/8 the swept share of a square is exactly the amount.
    EXPECT_NEAR(TriangleArea(batch), c.amount * box.width * box.height, 1.0f);
    // The area alone would accept a wedge of the right size in the wrong place.
    Rect drawn = VertexBounds(batch);
    EXPECT_GE(drawn.x, c.quadrant.x - 1e-3f);
    EXPECT_GE(drawn.y, c.quadrant.y - 1e-3f);
    EXPECT_LE(drawn.XMax(), c.quadrant.XMax() + 1e-3f);
    EXPECT_LE(drawn.YMax(), c.quadrant.YMax() + 1e-3f);
    // Texture coordinates follow the positions (v from the top).
    for (const UiVertex& v : batch.Vertices()) {
        EXPECT_NEAR(v.uv.x, (v.position.x - box.x) / box.width, 1e-5f);
        EXPECT_NEAR(v.uv.y, 1 - (v.position.y - box.y) / box.height, 1e-5f);
    }
}

// At 0.875 only the wedge between the top-left corner and the top midpoint is left out, so the
// bounds equal the whole box and the area check alone tells it from a full fill.
INSTANTIATE_TEST_SUITE_P(Cases, RadialFill,
                         ::testing::Values(RadialCase{2, true, 0.25f, {200, 150, 100, 100}},   // top: top-right
                                           RadialCase{2, false, 0.25f, {100, 150, 100, 100}},  // top ccw: top-left
                                           RadialCase{1, true, 0.25f, {200, 50, 100, 100}},    // right: bottom-right
                                           RadialCase{0, true, 0.25f, {100, 50, 100, 100}},    // bottom: bottom-left
                                           RadialCase{3, true, 0.25f, {100, 150, 100, 100}},   // left: top-left
                                           RadialCase{2, true, 0.125f, {200, 150, 100, 100}},
                                           RadialCase{2, true, 0.5f, {200, 50, 100, 200}},
                                           RadialCase{2, true, 0.875f, {100, 50, 200, 200}},
                                           RadialCase{2, true, 1.0f, {100, 50, 200, 200}}));

TEST(SpriteBatchTest, NothingIsDrawnForAnEmptyFillAnInvisibleColourOrAnEmptyRectangle) {
    SpriteBatch batch;
    batch.DrawImage(box, nullptr, Color::White(), {FillMethod::Radial360, 0});
    batch.DrawImage(box, nullptr, Color::White(), {FillMethod::Horizontal, 0});
    batch.DrawImage(box, nullptr, Color::Clear());
    batch.DrawRect({0, 0, 0, 10}, Color::White());
    // Indices accumulate over the submissions, so this one check covers all four.
    EXPECT_TRUE(batch.Indices().empty());
}

TEST(SpriteBatchTest, ATransformMovesTheVerticesOfLaterSubmissions) {
    SpriteBatch batch;
    // The product applies from right to left: move the pivot (200, 150) to the origin, turn there,
    // move back.
    Matrix4x4 rotate = Matrix4x4::Translate({200, 150, 0}) * Matrix4x4::TRS({}, Quaternion::AngleAxis(90, Vector3::Forward()), {1, 1, 1}) *
                       Matrix4x4::Translate({-200, -150, 0});
    batch.SetTransform(rotate);
    batch.DrawRect({200, 150, 50, 10}, Color::White());
    batch.ResetTransform();
    batch.DrawRect({0, 0, 1, 1}, Color::White());
    auto v = batch.Vertices();
    // (250, 150) turns a quarter about (200, 150).
    EXPECT_NEAR(v[1].position.x, 200, 1e-3f);
    // The offset (50, 0) becomes (0, 50) or (0, -50); the absolute value accepts either sense of
    // turning.
    EXPECT_NEAR(std::fabs(v[1].position.y - 150), 50, 1e-3f);
    // Vertex 4 begins the second rectangle, drawn after the reset.
    EXPECT_EQ(v[4].position, Vector2(0, 0));
}

TEST(SpriteBatchTest, TextBecomesOnePixelSnappedQuadPerVisibleGlyphInTheAtlasBatch) {
    auto font = Font::LoadFile(std::string(HS_DEFAULT_RESOURCES_DIR) + "/Fonts/DejaVuSans.ttf");
    ASSERT_NE(font, nullptr);
    SpriteBatch batch;
    TextSettings settings;
    settings.fontSize = 18;
    settings.alignment = TextAnchor::MiddleCenter;
    // The fractional corner makes the snapping checks below meaningful.
    Rect label{10.3f, 20.6f, 300, 40};
    batch.DrawText(*font, "Go <color=#ff0000>now</color>!", label, settings);
    // Colour is stored per vertex, so the red run does not split the batch.
    ASSERT_EQ(batch.Batches().size(), 1u);
    EXPECT_EQ(batch.Batches()[0].texture, font->Atlas(18));
    EXPECT_EQ(batch.Vertices().size(), 6u * 4);  // "Go", "now", "!" without the spaces
    for (const UiVertex& v : batch.Vertices()) {
        EXPECT_FLOAT_EQ(v.position.x, std::round(v.position.x));
        EXPECT_FLOAT_EQ(v.position.y, std::round(v.position.y));
        EXPECT_TRUE(Rect::MinMax(label.x - 1, label.y - 1, label.XMax() + 1, label.YMax() + 1).Contains(v.position));
    }
    // The third visible glyph starts at vertex 2 * 4 = 8.
    EXPECT_EQ(batch.Vertices()[8].color, Color::Red().ToRGBA8());  // 'n'
    EXPECT_EQ(batch.Vertices()[0].color, Color::White().ToRGBA8());
}
