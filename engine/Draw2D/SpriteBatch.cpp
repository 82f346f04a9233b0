/*
 * Records interface drawing as vertices, indices and batches without touching the GPU. DrawRect
 * and DrawText lead to DrawImage and DrawLayout, which call BeginGeometry to choose the batch and
 * then add quads or a radial fan to it. Clip and transform are state that affects later
 * submissions only: the clip is stored in the batch, while the transform is applied to each vertex
 * as it is added.
 */
#include "engine/Draw2D/SpriteBatch.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Draw2D/Font.h"

namespace Engine {

namespace {
// Texture-space rectangle: u right, v down from the top row (what the GPU samples).
Rect ToTextureSpace(const Rect& uv) { return {uv.x, 1.0f - uv.YMax(), uv.width, uv.height}; }

// Point on the boundary of the square [-1, 1]^2 in the direction `degrees` clockwise from up.
Vector2 SquareBoundary(float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    Vector2 d{std::sin(a), std::cos(a)};
    // The larger of the two components is at least about 0.7 for a unit vector, so the division is
    // sound. At 30 degrees (0.5, 0.866) becomes (0.577, 1), on the top edge.
    float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return d / m;
}
}  // namespace

void SpriteBatch::Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    clipped = false;
    transformed = false;
}

void SpriteBatch::SetClipRect(const Rect& r) {
    clipped = true;
    clip = r;
}

void SpriteBatch::ClearClipRect() { clipped = false; }

void SpriteBatch::SetTransform(const Matrix4x4& m) {
    transformed = true;
    transform = m;
}

void SpriteBatch::ResetTransform() { transformed = false; }

void SpriteBatch::BeginGeometry(const Texture* texture) {
    if (!batches.empty()) {
        UiDrawBatch& last = batches.back();
        if (last.texture == texture && last.clipped == clipped && (!clipped || last.clip == clip)) return;
        // A batch that received no indices, such as text made only of spaces, is retargeted
        // instead of leaving an empty draw call. Its firstIndex still equals the index count.
        if (last.indexCount == 0) {
            last = {texture, clipped, clip, last.firstIndex, 0};
            return;
        }
    }
    batches.push_back({texture, clipped, clip, static_cast<uint32_t>(indices.size()), 0});
}

void SpriteBatch::AddVertex(Vector2 p, Vector2 uv, uint32_t color) {
    // Transforming here means that a change of transform does not split a batch.
    if (transformed) {
        Vector3 t = transform.MultiplyPoint3x4({p.x, p.y, 0});
        p = {t.x, t.y};
    }
    vertices.push_back({p, uv, color});
}

void SpriteBatch::AddQuad(const Rect& r, const Rect& tex, uint32_t color) {
    auto base = static_cast<uint32_t>(vertices.size());
    // Texture space runs downwards, so the rectangle's top edge takes the smaller v.
    AddVertex({r.x, r.y}, {tex.x, tex.YMax()}, color);
    AddVertex({r.XMax(), r.y}, {tex.XMax(), tex.YMax()}, color);
    AddVertex({r.XMax(), r.YMax()}, {tex.XMax(), tex.y}, color);
    AddVertex({r.x, r.YMax()}, {tex.x, tex.y}, color);
    // Two triangles sharing the diagonal from bottom left to top right. BeginGeometry must have
    // run first, because the count goes to the last batch.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    batches.back().indexCount += 6;
}

void SpriteBatch::AddRadial(const Rect& r, const Rect& tex, uint32_t color, const ImageFill& fill) {
    float sweep = Mathf::Clamp01(fill.amount) * 360.0f;
    if (sweep <= 0) return;
    static constexpr float originAngle[4] = {180.0f, 90.0f, 0.0f, 270.0f};  // bottom, right, top, left
    float start = originAngle[std::clamp(fill.origin, 0, 3)];
    float dir = fill.clockwise ? 1.0f : -1.0f;

    // The fan's rim: the start, every square corner crossed, the end. Consecutive rim points
    // then lie on one edge, so each fan triangle stays inside the rectangle.
    std::array<float, 6> steps{};
    int count = 0;
    steps[count++] = 0;
    std::array<float, 4> corners{};
    for (int k = 0; k < 4; ++k) {
        // Distance from the start to each corner along the sweep, folded into 0..360; the inner
        // fmod can be negative, hence the added turn. Clockwise from the right (start 90), the
        // corner at 45 lies 315 along. The wrap can leave the distances out of order, so they are
        // sorted. For half a turn from the top, the rim is 0, 45, 135, 180.
        float at = dir * (45.0f + 90.0f * static_cast<float>(k) - start);
        corners[k] = std::fmod(std::fmod(at, 360.0f) + 360.0f, 360.0f);
    }
    std::sort(corners.begin(), corners.end());
    for (float c : corners)
        if (c > 0 && c < sweep) steps[count++] = c;
    steps[count++] = sweep;

    auto place = [&](Vector2 n) {
        Vector2 t{(n.x + 1) * 0.5f, (n.y + 1) * 0.5f};  // 0..1 across the rectangle, y up
        Vector2 pos{r.x + t.x * r.width, r.y + t.y * r.height};
        Vector2 uv{tex.x + t.x * tex.width, tex.YMax() - t.y * tex.height};
        AddVertex(pos, uv, color);
    };
    // Taken before any vertex is added: the centre gets this index and the rim points follow it in
    // order.
    auto centre = static_cast<uint32_t>(vertices.size());
    place({0, 0});
    for (int i = 0; i < count; ++i) place(SquareBoundary(start + dir * steps[i]));
    for (int i = 0; i + 1 < count; ++i) {
        indices.push_back(centre);
        indices.push_back(centre + 1 + i);
        indices.push_back(centre + 2 + i);
    }
    batches.back().indexCount += static_cast<uint32_t>(3 * (count - 1));
}

void SpriteBatch::DrawRect(const Rect& r, Color color) { DrawImage(r, nullptr, color); }

void SpriteBatch::DrawImage(const Rect& r, const Texture* texture, Color color, const ImageFill& fill, const Rect& uv) {
    // Returns before BeginGeometry, so an invisible image does not break up a batch.
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    uint32_t c = color.ToRGBA8();
    Rect tex = ToTextureSpace(uv);
    float amount = Mathf::Clamp01(fill.amount);
    Rect shown = r;
    Rect shownTex = tex;
    switch (fill.method) {
    case FillMethod::None:
        break;
    case FillMethod::Horizontal:
        if (amount <= 0) return;
        // Position and texture shrink by the same share, so the image is cropped, not squashed.
        // With x 100, width 200, amount 0.25 and origin 1, the quad covers 250 to 300 and, for the
        // full image, u runs from 0.75 to 1.
        shown.width = r.width * amount;
        shownTex.width = tex.width * amount;
        if (fill.origin == 1) {
            shown.x = r.XMax() - shown.width;
            shownTex.x = tex.XMax() - shownTex.width;
        }
        break;
    case FillMethod::Vertical:
        if (amount <= 0) return;
        shown.height = r.height * amount;
        shownTex.height = tex.height * amount;
        // Bottom origin keeps the bottom rows, which in texture space are the larger v.
        if (fill.origin == 1) shown.y = r.YMax() - shown.height;
        else shownTex.y = tex.YMax() - shownTex.height;
        break;
    case FillMethod::Radial360:
        if (amount <= 0) return;
        BeginGeometry(texture);
        if (amount >= 1) AddQuad(r, tex, c);
        else AddRadial(r, tex, c, fill);
        return;
    }
    BeginGeometry(texture);
    AddQuad(shown, shownTex, c);
}

void SpriteBatch::DrawText(Font& font, std::string_view text, const Rect& r, const TextSettings& settings) {
    layout.Layout(text, font, settings, {r.width, r.height});
    DrawLayout(font, layout, r, settings.fontSize);
}

// The layout must have been made with this font and size, since glyph quads are looked up again
// here.
void SpriteBatch::DrawLayout(Font& font, const TextLayout& laidOut, const Rect& r, int fontSize) {
    if (laidOut.Glyphs().empty()) return;
    const Texture* atlas = font.Atlas(fontSize);
    if (!atlas) return;
    BeginGeometry(atlas);
    for (const LaidOutGlyph& g : laidOut.Glyphs()) {
        BakedGlyph baked;
        if (g.color.a <= 0 || !font.GetGlyph(g.codepoint, fontSize, baked)) continue;
        // Rounds the pen position, not the quad's corners, so a glyph keeps its baked size
        // wherever it lands.
        float penX = std::round(r.x + g.position.x), penY = std::round(r.y + g.position.y);
        Rect quad = Rect::MinMax(penX + baked.x0, penY + baked.y0, penX + baked.x1, penY + baked.y1);
        // Baked coordinates already count v from the top row, so ToTextureSpace is not applied.
        Rect tex = Rect::MinMax(baked.u0, baked.v0, baked.u1, baked.v1);
        AddQuad(quad, tex, g.color.ToRGBA8());
    }
}

}  // namespace Engine
