#pragma once
// An RGBA8 picture in memory: decoded from PNG or JPEG bytes, or filled by code (a GL read-back),
// and written as PNG. Rows run top to bottom, 4 bytes per pixel, no padding.
//
// Decoding checks the header against ImageLimits before any pixel memory is taken, so a
// hostile or broken file is refused with an error text, never a crash or a huge allocation.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// Largest picture Decode accepts.
struct ImageLimits {
    int maxWidth = 8192;
    int maxHeight = 8192;
    std::int64_t maxPixels = 4096 * 4096;  // 64 MiB of RGBA
};

class Image {
public:
    static constexpr int Channels = 4;

    // An empty image (0 x 0).
    Image() = default;
    // A width x height image of transparent black. Both must be > 0.
    Image(int width, int height);
    // Takes RGBA8 rows; rgba.size() must be width * height * 4.
    Image(int width, int height, std::vector<std::uint8_t> rgba);

    // Decodes PNG or JPEG bytes into RGBA8. nullopt when the bytes are not a PNG/JPEG, are
    // damaged, or exceed the limits; `error` (if given) then says why. Does not log.
    static std::optional<Image> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                                       const ImageLimits& limits = {});
    // Reads the file (relative to the data folder or absolute, see Storage) and decodes it;
    // failures are logged with the path.
    static std::optional<Image> Load(const std::filesystem::path& path, std::string* error = nullptr,
                                     const ImageLimits& limits = {});

    // PNG file bytes; flipVertically writes the rows bottom to top (for glReadPixels data).
    // Empty for an empty image. Main thread only (the encoder has a process-wide flip switch).
    std::vector<std::uint8_t> EncodePng(bool flipVertically = false) const;
    // Writes EncodePng() with Storage's atomic replace. False (logged) on failure.
    bool WritePng(const std::filesystem::path& path, bool flipVertically = false) const;

    int Width() const { return width; }
    int Height() const { return height; }
    bool IsEmpty() const { return width == 0 || height == 0; }
    // width * height * 4 bytes, rows top to bottom.
    std::span<const std::uint8_t> Pixels() const { return pixels; }
    std::span<std::uint8_t> Pixels() { return pixels; }
    // The 4 bytes (R, G, B, A) of pixel (x, y); x, y must be inside the image.
    std::span<const std::uint8_t, 4> Pixel(int x, int y) const;
    std::span<std::uint8_t, 4> Pixel(int x, int y);

private:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace Engine
