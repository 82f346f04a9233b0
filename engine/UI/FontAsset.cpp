/*
 * Resolves a resource path to a .ttf or .otf file, loads it, and wraps it in a shared asset.
 */
#include "engine/UI/FontAsset.h"

#include "engine/Resources/Resources.h"

namespace Engine::UI {

std::shared_ptr<FontAsset> FontAsset::Load(const std::string& resourcePath) {
    std::string file = Resources::Locate(resourcePath, {".ttf", ".otf"});
    if (file.empty()) return nullptr;
    auto font = Font::LoadFile(file);
    // The asset must hold a font, since Get dereferences it unchecked.
    if (!font) return nullptr;
    auto asset = std::make_shared<FontAsset>(std::move(font));
    asset->SetResourcePath(resourcePath);
    return asset;
}

std::shared_ptr<FontAsset> FontAsset::Default() { return Resources::Load<FontAsset>(DefaultPath); }

}  // namespace Engine::UI
