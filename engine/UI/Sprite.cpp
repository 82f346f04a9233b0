/*
 * Pairs a shared texture with the part of it to show, and builds such pairs from image files found
 * by resource path.
 */
#include "engine/UI/Sprite.h"

#include "engine/Resources/Resources.h"

namespace Engine::UI {

Sprite::Sprite(std::shared_ptr<Texture> t, Rect r) : texture(std::move(t)), uv(r) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect uv) {
    return std::make_shared<Sprite>(std::move(texture), uv);
}

Vector2 Sprite::PixelSize() const {
    if (!texture) return {};
    // A uv width of 0.5 on a texture 256 texels wide gives 128.
    return {uv.width * static_cast<float>(texture->Width()), uv.height * static_cast<float>(texture->Height())};
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& resourcePath) {
    std::string file = Resources::Locate(resourcePath, {".png", ".jpg", ".jpeg", ".tga", ".bmp"});
    if (file.empty()) return nullptr;
    auto texture = Texture::LoadFile(file);
    if (!texture) return nullptr;
    // The name is set first because the next step moves the pointer away.
    texture->name = resourcePath;
    auto sprite = Create(std::move(texture));
    sprite->SetResourcePath(resourcePath);
    return sprite;
}

}  // namespace Engine::UI
