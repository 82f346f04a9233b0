#pragma once
// What the video player accepts. Clips are house-ad creatives downloaded from the studio's
// server, so every one is outside input: these bounds are checked before any frame memory is
// taken, and a clip beyond them is refused with a warning instead of played.
#include <cstdint>

namespace Engine {

struct VideoLimits {
    // Largest file read, in bytes.
    std::uint64_t maxFileBytes = 64ull * 1024 * 1024;
    // Longest clip, in seconds.
    double maxSeconds = 120.0;
    // Largest coded picture.
    int maxWidth = 3840;
    int maxHeight = 2160;
    // Frames are scaled down (keeping their shape) to fit this box before they reach the
    // texture: a phone-sized ad never needs more, and it bounds the per-frame copy.
    int outputMaxWidth = 1280;
    int outputMaxHeight = 720;
};

// What a clip turned out to be once opened.
struct VideoInfo {
    int width = 0, height = 0;              // of the frames handed out (after scaling)
    int codedWidth = 0, codedHeight = 0;    // as stored in the file
    double duration = 0;                    // seconds
    double frameRate = 0;                   // frames per second, 0 when the file does not say
};

}  // namespace Engine
