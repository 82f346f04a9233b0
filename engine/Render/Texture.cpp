/*
 * Keeps the CPU copy of an image and hands its GPU handle over for release on destruction. Files
 * and encoded memory are decoded by Image and then copied in, and later edits write bytes and set
 * the dirty flag that asks for a new upload. The buffer stays at width * height * 4 bytes, which
 * the pixel accessors rely on for their indexing.
 */
#include "engine/Render/Texture.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/Imaging/Image.h"

namespace Engine {

namespace {
// Adding 0.5 rounds to nearest instead of down: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(int w, int h)
    : width(std::max(w, 1)), height(std::max(h, 1)), pixels(static_cast<size_t>(width) * height * 4, 0) {}

Texture::Texture(int w, int h, std::span<const uint8_t> rgba) : Texture(w, h) {
    // Surplus input is ignored; the delegated constructor has already zeroed whatever a short
    // input leaves.
    std::memcpy(pixels.data(), rgba.data(), std::min(pixels.size(), rgba.size()));
}

Texture::~Texture() { GpuReleaseQueue::Push(gpu); }

// Decoded through Image, whose checks and size limits refuse damaged or oversized files before
// the decoder reads them (pictures may come from downloads).
std::shared_ptr<Texture> Texture::LoadFile(const std::string& path) {
    std::optional<Image> image = Image::Load(path);  // logs why it failed, with the path
    if (!image) return nullptr;
    auto texture = std::make_shared<Texture>(image->Width(), image->Height(), image->Pixels());
    texture->name = path;
    return texture;
}

std::shared_ptr<Texture> Texture::LoadMemory(std::span<const uint8_t> encoded) {
    std::optional<Image> image = Image::Decode(encoded);
    if (!image) return nullptr;
    return std::make_shared<Texture>(image->Width(), image->Height(), image->Pixels());
}

void Texture::SetPixels(int newWidth, int newHeight, std::span<const uint8_t> rgba) {
    width = std::max(newWidth, 1);
    height = std::max(newHeight, 1);
    pixels.resize(static_cast<size_t>(width) * height * 4);
    size_t n = std::min(pixels.size(), rgba.size());
    std::memcpy(pixels.data(), rgba.data(), n);
    // resize keeps old bytes, so without this a short input would leave parts of the previous
    // picture showing.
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
