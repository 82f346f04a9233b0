#pragma once
// Test clips made in the test with FFmpeg's own encoders (H.264 when the library has it,
// MPEG-4 Part 2 otherwise, which every build has): solid colours in sequence, so a decoded
// frame can be checked against the colour the clip holds at that time.
#include <cstdint>
#include <string>
#include <vector>

namespace VideoTest {

struct Rgb {
    std::uint8_t r, g, b;
};

struct ClipSpec {
    int width = 64;
    int height = 48;
    int fps = 30;
    // One colour per segment, each `framesPerColour` frames long.
    std::vector<Rgb> colours = {{220, 40, 40}};
    int framesPerColour = 30;
    const char* container = "mp4";  // "mp4" or "webm"
};

// Writes the clip; on failure returns why (empty on success).
std::string WriteClip(const std::string& path, const ClipSpec& spec);

}  // namespace VideoTest
