#include "engine/Render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>

#include "engine/Core/Log.h"

namespace Engine {

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

std::shared_ptr<Texture> FromDecoded(unsigned char* data, int w, int h) {
    if (!data) return nullptr;
    auto bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    auto texture = std::make_shared<Texture>(w, h, std::span<const uint8_t>(data, bytes));
    stbi_image_free(data);
    return texture;
}
}  // namespace

Texture::Texture(int w, int h)
    : width(std::max(w, 1)), height(std::max(h, 1)), pixels(static_cast<size_t>(width) * height * 4, 0) {}

Texture::Texture(int w, int h, std::span<const uint8_t> rgba) : Texture(w, h) {
    std::memcpy(pixels.data(), rgba.data(), std::min(pixels.size(), rgba.size()));
}

Texture::~Texture() { GpuReleaseQueue::Push(gpu); }

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Warning("Texture: cannot decode '", path, "': ", stbi_failure_reason());
        return nullptr;
    }
    auto texture = FromDecoded(data, w, h);
    texture->name = path;
    return texture;
}

std::shared_ptr<Texture> Texture::LoadMemory(std::span<const uint8_t> encoded) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data =
        stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels, 4);
    return FromDecoded(data, w, h);
}

void Texture::SetPixels(int newWidth, int newHeight, std::span<const uint8_t> rgba) {
    width = std::max(newWidth, 1);
    height = std::max(newHeight, 1);
    pixels.resize(static_cast<size_t>(width) * height * 4);
    size_t n = std::min(pixels.size(), rgba.size());
    std::memcpy(pixels.data(), rgba.data(), n);
    std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(n), pixels.end(), uint8_t{0});
    dirty = true;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    dirty = true;
}

}  // namespace Engine
