#pragma once
// An RGBA8 image for the GPU. Rows are stored top row first (as image files are), four bytes
// per pixel. Changing the pixels marks the texture dirty; the graphics device re-uploads it
// before its next use (in place when the size is unchanged, so a video frame per frame does not
// reallocate).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Math/Color.h"
#include "engine/Render/Internal/GpuReleaseQueue.h"

namespace Engine {

enum class TextureFilter { Bilinear, Point };

class Texture {
public:
    // A width x height texture of transparent black; sizes below 1 become 1.
    Texture(int width, int height);
    // A texture holding a copy of rgba (width * height * 4 bytes; missing bytes stay zero).
    Texture(int width, int height, std::span<const uint8_t> rgba);
    // Queues the GPU copy (if any) for release by its device.
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Decodes a PNG/JPEG/TGA/BMP file; null (and a logged warning naming the file) on failure.
    static std::shared_ptr<Texture> LoadFile(const std::string& path);
    // Decodes an encoded image held in memory; null on failure.
    static std::shared_ptr<Texture> LoadMemory(std::span<const uint8_t> encoded);

    // Size in pixels and the pixels themselves (top row first, RGBA8).
    int Width() const { return width; }
    int Height() const { return height; }
    std::span<const uint8_t> Pixels() const { return pixels; }
    // Replaces the pixels, possibly with a new size; rgba holds width * height * 4 bytes.
    void SetPixels(int newWidth, int newHeight, std::span<const uint8_t> rgba);
    // The pixels for writing in place (a video frame each frame); marks the texture dirty.
    std::span<uint8_t> EditPixels() {
        dirty = true;
        return pixels;
    }
    // The pixel at (x, y) with y counted from the TOP row; clear for coordinates outside.
    Color GetPixel(int x, int y) const;
    // Writes one pixel (y from the top row); ignored outside.
    void SetPixel(int x, int y, Color c);

    // Sampling when drawn scaled; bilinear by default, point for crisp pixel art.
    TextureFilter Filter() const { return filter; }

    // Set by every change; cleared by the graphics device after it uploaded the pixels.
    bool IsDirty() const { return dirty; }
    void MarkUploaded() const { dirty = false; }
    // The GPU copy, owned by the graphics device; written by it only.
    GpuHandle& Gpu() const { return gpu; }

    // The file it came from, or a description; for warnings.
    std::string name;

private:
    int width = 1, height = 1;
    std::vector<uint8_t> pixels;
    TextureFilter filter = TextureFilter::Bilinear;
    mutable bool dirty = true;
    mutable GpuHandle gpu;
};

}  // namespace Engine
