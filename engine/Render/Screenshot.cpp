#include "engine/Render/Screenshot.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/Core/Log.h"

namespace Engine {

bool Screenshot::WritePng(const std::string& path, int width, int height, std::span<const uint8_t> rgba,
                          bool bottomRowFirst) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        Log::Warning("Screenshot: ", width, "x", height, " does not match ", rgba.size(), " bytes");
        return false;
    }
    // The flip is a global of stb's writer: set it for this call only. Encoding into memory
    // first lets every write of the file be checked (stb's own file writer ignores a full disk).
    std::vector<unsigned char> png;
    stbi_flip_vertically_on_write(bottomRowFirst ? 1 : 0);
    int encoded = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<unsigned char>*>(context);
            out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &png, width, height, 4, rgba.data(), width * 4);
    stbi_flip_vertically_on_write(0);
    if (!encoded) {
        Log::Warning("Screenshot: cannot encode a ", width, "x", height, " PNG");
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        Log::Warning("Screenshot: cannot write '", path, "': ", std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fflush(file) == 0;
    int error = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) Log::Warning("Screenshot: cannot write '", path, "': ", std::strerror(error));
    return ok;
}

}  // namespace Engine
