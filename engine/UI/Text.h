#pragma once
// A label: UTF-8 text in a font, laid out inside its rectangle (alignment, word wrapping, line
// breaks) with optional colour tags (<color=#rrggbbaa>...</color>, see engine/Draw2D/RichText.h).
// fontSize is in the element's units, so labels scale with the canvas and the element.
//
// Authored fields: "text", "font" (resource path, default "Fonts/DejaVuSans"), "fontSize" (14),
// "color", "raycastTarget", "alignment" (UpperLeft, UpperCenter, UpperRight, MiddleLeft,
// MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight), "wrapping" (true),
// "richText" (true), "lineSpacing" (1).
#include <memory>
#include <string>

#include "engine/Content/EnumTraits.h"
#include "engine/Draw2D/TextLayout.h"
#include "engine/UI/FontAsset.h"
#include "engine/UI/Graphic.h"

namespace Engine::UI {

class Text final : public Graphic {
public:
    // The authored fields named in the file comment.
    static void DescribeFields(FieldList<Text>& f);

    // The authored fields (see the file comment), readable and settable at run time.
    const std::string& GetText() const { return text; }
    void SetText(std::string t) { text = std::move(t); }
    // The font drawn; the default font once the label has been drawn or measured without one.
    const std::shared_ptr<FontAsset>& GetFont() const { return font; }
    void SetFont(std::shared_ptr<FontAsset> f) { font = std::move(f); }
    void SetFontSize(int size) { fontSize = size; }
    TextAnchor Alignment() const { return alignment; }
    void SetAlignment(TextAnchor a) { alignment = a; }
    bool RichText() const { return richText; }
    void SetRichText(bool on) { richText = on; }

    // Width and height the text needs at fontSize, in the element's units, wrapped at maxWidth
    // (0: no wrapping); zero when no font can be had.
    Vector2 PreferredSize(float maxWidth = 0);
    // The layout settings at a pixel size.
    TextSettings Settings(int pixelSize) const;

    void Draw(SpriteBatch& batch, const Rect& screenRect, float pixelsPerUnit) override;

private:
    Font* ResolveFont();

    std::string text;
    std::shared_ptr<FontAsset> font;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrapping = true;
    bool richText = true;
    float lineSpacing = 1.0f;
};

}  // namespace Engine::UI

HS_ENUM_NAMES(Engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight");
