#pragma once
// PNG files from frame pixels.
#include <cstdint>
#include <span>
#include <string>

namespace Engine {

class Screenshot {
public:
    // Writes width x height RGBA8 pixels as a PNG. bottomRowFirst: the rows run from the bottom
    // of the picture up (what a framebuffer read returns); the file always stores the top row
    // first. False (and a logged warning) if the size is wrong or the file cannot be written.
    static bool WritePng(const std::string& path, int width, int height, std::span<const uint8_t> rgba,
                         bool bottomRowFirst = true);
};

}  // namespace Engine
