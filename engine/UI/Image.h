#pragma once
// A picture in the interface: a sprite (or a plain colour without one) stretched over its
// rectangle, tinted by its colour. Filled images show a share of the picture (fillAmount 0..1):
// Horizontal from the left (fillOrigin 0) or right (1), Vertical from the bottom (0) or top (1),
// Radial360 as a clock sweep starting at the bottom (0), right (1), top (2) or left (3).
// preserveAspect fits the sprite inside the rectangle, centred, instead of stretching it.
//
// Authored fields: "sprite" (resource path of an image file), "color", "raycastTarget",
// "type" (Simple | Filled), "fillMethod" (Horizontal | Vertical | Radial360), "fillOrigin" (0),
// "fillAmount" (1), "fillClockwise" (true), "preserveAspect" (false).
#include <memory>

#include "engine/Content/EnumTraits.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Sprite.h"

namespace Engine::UI {

enum class ImageType { Simple, Filled };
enum class ImageFillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
public:
    // The authored fields named in the file comment.
    static void DescribeFields(FieldList<Image>& f);

    // The sprite drawn; null draws a plain rectangle of the colour.
    const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }

    // The authored fields (see the file comment), readable and settable at run time.
    ImageType Type() const { return type; }
    void SetType(ImageType t) { type = t; }
    ImageFillMethod FillMethod() const { return fillMethod; }
    void SetFillMethod(ImageFillMethod m) { fillMethod = m; }
    // The shown share, 0..1; only Filled images use it.
    float FillAmount() const { return fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);

    // The rectangle the picture covers inside screenRect (smaller with preserveAspect).
    Rect DrawnRect(const Rect& screenRect) const;

    // Animation: "fillAmount" (clamped to 0..1) besides the graphic's "alpha".
    void SetAnimatedFloat(std::string_view name, float value) override;
    bool GetAnimatedFloat(std::string_view name, float& value) const override;

    void Awake() override;
    void Draw(SpriteBatch& batch, const Rect& screenRect, float pixelsPerUnit) override;

private:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    ImageFillMethod fillMethod = ImageFillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;
};

}  // namespace Engine::UI

HS_ENUM_NAMES(Engine::UI::ImageType, "Simple", "Filled");
HS_ENUM_NAMES(Engine::UI::ImageFillMethod, "Horizontal", "Vertical", "Radial360");
