#pragma once
// Screen-space drawing for the interface: coloured and textured quads, filled images and text,
// in pixel coordinates (bottom-left origin), drawn in submission order over the 3D scene.
//
// The batch only records geometry (no GPU work), so it is filled and inspected headless; the
// graphics device draws it at the end of the frame. Consecutive submissions with the same
// texture and clip rectangle share one draw call. Buffers keep their capacity across Clear():
// a steady interface allocates nothing per frame once warm.
//
// Textures and fonts passed in must stay alive until the frame has been drawn.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Draw2D/Rect.h"
#include "engine/Draw2D/TextLayout.h"
#include "engine/Math/Color.h"
#include "engine/Math/Matrix4x4.h"
#include "engine/Math/Vector.h"

namespace Engine {

class Font;
class Texture;

// How much of an image is shown.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

struct ImageFill {
    FillMethod method = FillMethod::None;
    // Shown share, 0..1 (clamped).
    float amount = 1.0f;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: where the sweep starts:
    // 0 bottom, 1 right, 2 top, 3 left.
    int origin = 0;
    // Radial360 only: sweep direction.
    bool clockwise = true;
};

// One vertex of the interface: pixel position, texture coordinate (v from the texture's top
// row) and colour as RGBA8 (red in the lowest byte).
struct UiVertex {
    Vector2 position;
    Vector2 uv;
    uint32_t color = 0xFFFFFFFFu;
};

// A run of triangles sharing texture and clipping; null texture means plain colour.
struct UiDrawBatch {
    const Texture* texture = nullptr;
    bool clipped = false;
    Rect clip;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class SpriteBatch {
public:
    // Forgets everything submitted; clip and transform are reset. Capacity is kept.
    void Clear();

    // Clips later submissions to r (pixels) until ClearClipRect; nesting is the caller's job
    // (pass the intersection).
    void SetClipRect(const Rect& r);
    void ClearClipRect();
    // Applies m (pixels to pixels, e.g. a rotation about a pivot) to the positions of later
    // submissions until ResetTransform.
    void SetTransform(const Matrix4x4& m);
    void ResetTransform();

    // A solid rectangle.
    void DrawRect(const Rect& r, Color color);
    // An image stretched over r, tinted by color (null texture: solid colour). uv selects the
    // part of the texture in normalised coordinates with v up (0,0 bottom-left of the image).
    void DrawImage(const Rect& r, const Texture* texture, Color color, const ImageFill& fill = {},
                   const Rect& uv = {0, 0, 1, 1});
    // Text laid out in r (see TextLayout), glyphs snapped to whole pixels for crisp edges.
    void DrawText(Font& font, std::string_view text, const Rect& r, const TextSettings& settings);

    // The recorded geometry and its draw calls, for the graphics device and tests; valid until
    // the next submission or Clear().
    std::span<const UiVertex> Vertices() const { return vertices; }
    std::span<const uint32_t> Indices() const { return indices; }
    std::span<const UiDrawBatch> Batches() const { return batches; }

private:
    void BeginGeometry(const Texture* texture);
    void AddVertex(Vector2 position, Vector2 uv, uint32_t color);
    void AddQuad(const Rect& r, const Rect& tex, uint32_t color);
    void AddRadial(const Rect& r, const Rect& tex, uint32_t color, const ImageFill& fill);

    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawBatch> batches;
    TextLayout layout;
    bool clipped = false;
    Rect clip;
    bool transformed = false;
    Matrix4x4 transform;
};

}  // namespace Engine
