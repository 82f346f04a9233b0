/*
 * Turns PNG or JPEG bytes into RGBA8 pixels and pixels back into PNG bytes. Decode runs its checks
 * from cheap to costly: file signature, PNG header size, damage guards, stb's own header read,
 * then the full decode. Load wraps Decode with file reading and logging, and WritePng wraps
 * EncodePng with file writing. An empty byte vector is how EncodePng tells WritePng that there is
 * nothing to write.
 */
#include "engine/Imaging/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cassert>
#include <climits>
#include <cstring>
#include <memory>

#include "engine/Core/Log.h"
#include "engine/Imaging/Internal/DecoderGuards.h"
#include "engine/Storage/Storage.h"

namespace Engine {

namespace {

// Decode returns `Fail(...), std::nullopt`: the comma operator discards the false and yields the
// empty optional.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// stb_image also reads BMP, GIF, PSD, TGA, HDR and PNM; accepting only what the game ships
// keeps the rest of its parsers away from downloaded bytes.
bool IsPng(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), signature, 8) == 0;
}

bool IsJpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

std::uint32_t BigEndian32(const std::uint8_t* p) {
    // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 does not
    // fit a signed int. Bytes 00 00 05 00 give 5 * 256 = 1280.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// stb refuses some huge PNG headers itself, but only as "unknown image type"; reading the
// size first lets the caller see that the picture was too big rather than broken.
bool PngHeaderSize(std::span<const std::uint8_t> b, std::int64_t& w, std::int64_t& h) {
    // The signature takes 8 bytes and the chunk length 4, so the type sits at 12, width at 16 and
    // height at 20, ending at 24. False only means the size is not known yet; Decode carries on
    // with its later checks.
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
    w = BigEndian32(b.data() + 16);
    h = BigEndian32(b.data() + 20);
    return true;
}

// stb passes back the `&out` given by EncodePng as `context`; appending keeps the result right
// even if the data comes in several pieces.
void AppendToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// Widening the first factor makes the whole product size_t, so a large picture does not overflow
// int.
Image::Image(int width, int height)
    : width(width), height(height), pixels(static_cast<size_t>(width) * height * Channels, 0) {
    assert(width > 0 && height > 0);
}

Image::Image(int width, int height, std::vector<std::uint8_t> rgba)
    : width(width), height(height), pixels(std::move(rgba)) {
    assert(width > 0 && height > 0);
    // Checks the member, because `rgba` has already been moved from.
    assert(pixels.size() == static_cast<size_t>(width) * height * Channels);
}

std::optional<Image> Image::Decode(std::span<const std::uint8_t> bytes, std::string* error,
                                   const ImageLimits& limits) {
    if (bytes.empty()) return Fail(error, "no image data"), std::nullopt;
    // stb takes the length as an int, so this bound keeps the cast below from changing the value.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return Fail(error, "image data too large"), std::nullopt;
    bool png = IsPng(bytes);
    if (!png && !IsJpeg(bytes)) return Fail(error, "not a PNG or JPEG image"), std::nullopt;
    auto overLimit = [&](std::int64_t w, std::int64_t h) {
        // With the default limits 8192x2048 is exactly 16777216 pixels and passes, while 8192x8192
        // fits both sides but fails on pixels. The product is reached only when both sides are
        // within int limits, so it cannot overflow 64 bits.
        return w > limits.maxWidth || h > limits.maxHeight || w * h > limits.maxPixels;
    };
    auto limitError = [&](std::int64_t w, std::int64_t h) {
        return Fail(error, "image is " + std::to_string(w) + "x" + std::to_string(h) + ", over the limit of " +
                               std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight) + " and " +
                               std::to_string(limits.maxPixels) + " pixels");
    };
    std::int64_t headerW = 0, headerH = 0;
    if (png && PngHeaderSize(bytes, headerW, headerH) && overLimit(headerW, headerH))
        return limitError(headerW, headerH), std::nullopt;
    // Damage stb_image would not survive (see DecoderGuards.h).
    if (png && !ImagingInternal::PngChunksFit(bytes))
        return Fail(error, "damaged PNG: a chunk runs past the end of the data"), std::nullopt;
    if (const char* damage = png ? nullptr : ImagingInternal::JpegDamage(bytes))
        return Fail(error, std::string("damaged JPEG: ") + damage), std::nullopt;
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    // Reads the header without decoding pixels. For a JPEG this is the first time the size is
    // known, hence the second limit check below.
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp))
        return Fail(error, std::string("unreadable image header: ") + stbi_failure_reason()), std::nullopt;
    if (w <= 0 || h <= 0) return Fail(error, "image has no pixels"), std::nullopt;
    if (overLimit(w, h)) return limitError(w, h), std::nullopt;
    // Asking for 4 channels makes stb convert to RGBA, while `comp` still reports the file's own
    // count. The size below therefore uses Channels: a 100x50 RGB file gives 20000 bytes.
    std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, Channels),
                                                   stbi_image_free);
    if (!data) return Fail(error, std::string("cannot decode image: ") + stbi_failure_reason()), std::nullopt;
    size_t size = static_cast<size_t>(w) * h * Channels;
    return Image(w, h, std::vector<std::uint8_t>(data.get(), data.get() + size));
}

std::optional<Image> Image::Load(const std::filesystem::path& path, std::string* error, const ImageLimits& limits) {
    auto bytes = Storage::ReadBytes(path);
    std::string why;
    // Both failures fall through to the shared warning below; on success `error` is left
    // untouched.
    if (!bytes) {
        why = "cannot read file";
    } else if (auto image = Decode(*bytes, &why, limits)) {
        return image;
    }
    Log::Warning("Image: ", path.string(), ": ", why);
    if (error) *error = why;
    return std::nullopt;
}

std::vector<std::uint8_t> Image::EncodePng(bool flipVertically) const {
    std::vector<std::uint8_t> out;
    if (IsEmpty()) return out;
    // stb's flip switch is process-wide and sticky: setting it on every call keeps a value
    // left by other code out of this file.
    stbi_flip_vertically_on_write(flipVertically ? 1 : 0);
    // The last argument is the row stride in bytes, with no padding. Partial output is dropped on
    // failure, so callers need only test for empty.
    if (!stbi_write_png_to_func(AppendToVector, &out, width, height, Channels, pixels.data(), width * Channels))
        out.clear();
    return out;
}

bool Image::WritePng(const std::filesystem::path& path, bool flipVertically) const {
    std::vector<std::uint8_t> png = EncodePng(flipVertically);
    // Returning before WriteBytes leaves a file already at `path` as it was.
    if (png.empty()) {
        Log::Error("Image: cannot encode ", path.string(), " as PNG", IsEmpty() ? " (empty image)" : "");
        return false;
    }
    return Storage::WriteBytes(path, png);
}

std::span<const std::uint8_t, 4> Image::Pixel(int x, int y) const {
    assert(x >= 0 && x < width && y >= 0 && y < height);
    // In an image 100 wide, pixel (3, 2) starts at byte (2 * 100 + 3) * 4 = 812. The range is
    // checked by assert alone, so callers must keep x and y inside the image.
    return std::span<const std::uint8_t, 4>(pixels.data() + (static_cast<size_t>(y) * width + x) * Channels, 4);
}

std::span<std::uint8_t, 4> Image::Pixel(int x, int y) {
    assert(x >= 0 && x < width && y >= 0 && y < height);
    return std::span<std::uint8_t, 4>(pixels.data() + (static_cast<size_t>(y) * width + x) * Channels, 4);
}

}  // namespace Engine
