#include "engine/Render/Screenshot.h"

#include <stb_image_write.h>

#include "engine/Core/Log.h"

namespace Engine {

bool Screenshot::WritePng(const std::string& path, int width, int height, std::span<const uint8_t> rgba,
                          bool bottomRowFirst) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        Log::Warning("Screenshot: ", width, "x", height, " does not match ", rgba.size(), " bytes");
        return false;
    }
    // The flip is a global of stb's writer: set it for this call only.
    stbi_flip_vertically_on_write(bottomRowFirst ? 1 : 0);
    int ok = stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
    stbi_flip_vertically_on_write(0);
    if (!ok) Log::Warning("Screenshot: cannot write '", path, "'");
    return ok != 0;
}

}  // namespace Engine
