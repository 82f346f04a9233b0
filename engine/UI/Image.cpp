/*
 * Draws a sprite or plain colour into the rectangle it is given. Draw turns the fill settings into
 * the batch's form, and DrawnRect shrinks the target when the sprite's aspect must be kept.
 */
#include "engine/UI/Image.h"

#include "engine/Content/JsonCodec.h"
#include "engine/Draw2D/SpriteBatch.h"

namespace Engine::UI {

void Image::DescribeFields(FieldList<Image>& f) {
    DescribeGraphicFields(f);
    f.Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect);
}

// DescribeFields binds the field directly, bypassing SetFillAmount, so an authored value is
// brought into range here.
void Image::Awake() { fillAmount = Mathf::Clamp01(fillAmount); }

void Image::SetFillAmount(float amount) { fillAmount = Mathf::Clamp01(amount); }

void Image::SetAnimatedFloat(std::string_view name, float value) {
    if (name == "fillAmount") SetFillAmount(value);
    else Graphic::SetAnimatedFloat(name, value);
}

bool Image::GetAnimatedFloat(std::string_view name, float& value) const {
    if (name != "fillAmount") return Graphic::GetAnimatedFloat(name, value);
    value = fillAmount;
    return true;
}

Rect Image::DrawnRect(const Rect& r) const {
    if (!preserveAspect || !sprite) return r;
    Vector2 px = sprite->PixelSize();
    // Keeps zero sizes out of the divisions below; the rectangle is returned unchanged.
    if (px.x <= 0 || px.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteAspect = px.x / px.y;
    // Rectangle wider than the sprite: full height, side margins. A square sprite in 200 x 100 at
    // x 0 gets width 100 at x 50.
    if (r.width / r.height > spriteAspect) {
        float w = r.height * spriteAspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    // Otherwise the width limits. A square sprite in 100 x 200 at y 0 gets height 100 at y 50.
    float h = r.width / spriteAspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

void Image::Draw(SpriteBatch& batch, const Rect& screenRect, float) {
    // Stays at its defaults for a Simple image, whatever fillAmount holds.
    ImageFill fill;
    if (type == ImageType::Filled) {
        if (fillAmount <= 0) return;
        switch (fillMethod) {
        case ImageFillMethod::Horizontal: fill.method = Engine::FillMethod::Horizontal; break;
        case ImageFillMethod::Vertical: fill.method = Engine::FillMethod::Vertical; break;
        case ImageFillMethod::Radial360: fill.method = Engine::FillMethod::Radial360; break;
        }
        fill.amount = fillAmount;
        fill.origin = fillOrigin;
        fill.clockwise = fillClockwise;
    }
    const Texture* texture = sprite ? sprite->GetTexture() : nullptr;
    Rect uv = sprite ? sprite->UV() : Rect{0, 0, 1, 1};
    batch.DrawImage(DrawnRect(screenRect), texture, DrawColor(), fill, uv);
}

}  // namespace Engine::UI
