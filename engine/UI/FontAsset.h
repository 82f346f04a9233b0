#pragma once
// A font by resource path (Resources/<path>.ttf or .otf), as labels name it in content:
//   "font": "Fonts/DejaVuSans"
#include <memory>
#include <string>

#include "engine/Draw2D/Font.h"
#include "engine/Resources/Asset.h"

namespace Engine::UI {

class FontAsset final : public Asset {
public:
    // The font labels use when they name none.
    static constexpr const char* DefaultPath = "Fonts/DejaVuSans";

    // Wraps a loaded font (never null) as an asset without a resource path.
    explicit FontAsset(std::shared_ptr<Font> font) : font(std::move(font)) {}

    // The font; valid while the asset lives.
    Font& Get() const { return *font; }
    // The font, shared.
    const std::shared_ptr<Font>& Shared() const { return font; }

    // The Resources loader; null (warning logged) when missing or not a font.
    static std::shared_ptr<FontAsset> Load(const std::string& resourcePath);
    // Resources::Load<FontAsset>(DefaultPath); null when the resources lack it.
    static std::shared_ptr<FontAsset> Default();

private:
    std::shared_ptr<Font> font;
};

}  // namespace Engine::UI
