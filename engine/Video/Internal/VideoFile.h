#pragma once
// One video clip held in memory, demuxed and decoded with FFmpeg: the container reader behind
// the video player, also driven directly by its fuzz target.
//
// Only MP4/QuickTime and Matroska/WebM containers carrying H.264, VP8, VP9 or MPEG-4 Part 2
// video are opened; the rest of FFmpeg's many readers never see a downloaded file. Open decodes
// the first frame, so a clip that opens is known to play. Not thread-safe: one thread drives an
// instance (the player's worker).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Video/VideoLimits.h"

namespace Engine {

class VideoFile {
public:
    enum class Step { Frame, End, Failed };

    // Takes the file's bytes. Null when they are not a playable clip within `limits`; `error`
    // then says why in a few words ("not a video file, or cut short", "damaged", "too long: 300 s").
    static std::unique_ptr<VideoFile> Open(std::vector<std::uint8_t> bytes, const VideoLimits& limits,
                                           std::string& error);
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    const VideoInfo& Info() const { return info; }

    // Decodes the next frame in presentation order and holds it; `pts` gets its time in seconds
    // from the clip's start. End after the last frame; Failed when the stream breaks (`error`
    // says how). A late frame is simply not converted.
    Step Next(double& pts, std::string& error);
    // Writes the held frame to `rgba` (rows top first, Info().width * 4 bytes each), which must
    // hold FrameBufferBytes(): the converter's vector code may write a little past the last row.
    bool Convert(std::span<std::uint8_t> rgba, std::string& error);
    std::size_t FrameBufferBytes() const;
    // Back to the first frame. False when the clip cannot seek.
    bool Rewind();

private:
    struct Impl;
    explicit VideoFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
    VideoInfo info;
};

}  // namespace Engine
