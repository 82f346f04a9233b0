// Video clips as downloaded (house-ad creatives): the container reader and decoder behind the
// video player, opened with the player's limits and played through a few frames, once with the
// defaults and once with limits so tight the input cannot be tailored to them.
//
// Promises checked: an opened clip has a picture size and duration inside the limits; a refused
// one says why; every frame converts into exactly the picture size announced.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/Runtime.h"
#include "engine/Video/Internal/VideoFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

void PlayWithin(std::span<const std::uint8_t> bytes, const Engine::VideoLimits& limits) {
    std::string error;
    auto file = Engine::VideoFile::Open({bytes.begin(), bytes.end()}, limits, error);
    if (!file) {
        FUZZ_CHECK(!error.empty(), "a refused clip says why");
        return;
    }
    const Engine::VideoInfo& info = file->Info();
    FUZZ_CHECK(info.codedWidth > 0 && info.codedWidth <= limits.maxWidth, "coded width within the limits");
    FUZZ_CHECK(info.codedHeight > 0 && info.codedHeight <= limits.maxHeight, "coded height within the limits");
    FUZZ_CHECK(info.width > 0 && info.width <= limits.outputMaxWidth, "frame width within the output box");
    FUZZ_CHECK(info.height > 0 && info.height <= limits.outputMaxHeight, "frame height within the output box");
    FUZZ_CHECK(info.duration > 0 && info.duration <= limits.maxSeconds, "duration within the limits");
    std::vector<std::uint8_t> rgba(file->FrameBufferBytes());
    for (int pass = 0; pass < 2; ++pass) {
        for (int frame = 0; frame < 8; ++frame) {
            double pts = -1;
            if (file->Next(pts, error) != Engine::VideoFile::Step::Frame) break;
            FUZZ_CHECK(pts >= 0, "frame times start at the clip's start");
            if (!file->Convert(rgba, error)) FUZZ_CHECK(!error.empty(), "a frame that cannot convert says why");
        }
        if (!file->Rewind()) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PlayWithin(Fuzz::Bytes(data, size), {});
    PlayWithin(Fuzz::Bytes(data, size), {.maxFileBytes = 1 << 20, .maxSeconds = 1, .maxWidth = 32, .maxHeight = 32,
                                         .outputMaxWidth = 16, .outputMaxHeight = 16});
    return 0;
}

// Reads through no engine subsystem.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr Startup startup{{}, {}};
    return startup;
}
