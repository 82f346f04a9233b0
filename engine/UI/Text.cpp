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
    static TextLayout scratch;
    return scratch.Measure(text, *f, Settings(fontSize), maxWidth);
}

void Text::Draw(SpriteBatch& batch, const Rect& screenRect, float pixelsPerUnit) {
    if (text.empty() || fontSize <= 0) return;
    Font* f = ResolveFont();
    if (!f) return;
    int pixels = static_cast<int>(std::lround(static_cast<float>(fontSize) * std::fabs(pixelsPerUnit)));
    if (pixels <= 0) return;
    const TextSettings settings = Settings(pixels);
    const Vector2 box{screenRect.width, screenRect.height};
    const TextSettings& was = laidOutSettings;
    const bool same = f == laidOutFont && box == laidOutBox && settings.fontSize == was.fontSize &&
                      settings.color == was.color && settings.alignment == was.alignment && settings.wrap == was.wrap &&
                      settings.richText == was.richText && settings.lineSpacing == was.lineSpacing && text == laidOutText;
    if (!same) {
        layout.Layout(text, *f, settings, box);
        laidOutText.assign(text);
        laidOutSettings = settings;
        laidOutBox = box;
        laidOutFont = f;
    }
    batch.DrawLayout(*f, layout, screenRect, pixels);
}

}  // namespace Engine::UI
