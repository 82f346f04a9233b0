/*
 * Draws and measures a label by handing its string, font and a TextSettings built from its fields
 * to the text layout code. Measuring uses fontSize as it stands, while drawing first converts it
 * to screen pixels.
 */
#include "engine/UI/Text.h"

#include <cmath>

#include "engine/Content/JsonCodec.h"
#include "engine/Draw2D/SpriteBatch.h"

namespace Engine::UI {

void Text::DescribeFields(FieldList<Text>& f) {
    DescribeGraphicFields(f);
    f.Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrapping", &Text::wrapping)
        .Field("richText", &Text::richText)
        .Field("lineSpacing", &Text::lineSpacing);
}

Font* Text::ResolveFont() {
    // The default font is stored in the field, so later calls and GetFont see it.
    if (!font) font = FontAsset::Default();
    return font ? &font->Get() : nullptr;
}

TextSettings Text::Settings(int pixelSize) const {
    TextSettings s;
    s.fontSize = pixelSize;
    s.color = DrawColor();
    s.alignment = alignment;
    s.wrap = wrapping;
    s.richText = richText;
    s.lineSpacing = lineSpacing;
    return s;
}

Vector2 Text::PreferredSize(float maxWidth) {
    Font* f = ResolveFont();
    if (!f || fontSize <= 0) return {};
    // One layout object serves the measuring of all labels.
    static TextLayout scratch;
    return scratch.Measure(text, *f, Settings(fontSize), maxWidth);
}

void Text::Draw(SpriteBatch& batch, const Rect& screenRect, float pixelsPerUnit) {
    if (text.empty() || fontSize <= 0) return;
    Font* f = ResolveFont();
    if (!f) return;
    // Size 14 at 1.5 pixels per unit gives 21; the absolute value keeps mirrored elements readable
    // as a size.
    int pixels = static_cast<int>(std::lround(static_cast<float>(fontSize) * std::fabs(pixelsPerUnit)));
    if (pixels <= 0) return;
    batch.DrawText(*f, text, screenRect, Settings(pixels));
}

}  // namespace Engine::UI
