// Pictures: PNG and JPEG bytes as downloaded (house-ad creatives), decoded with the engine's
// limits, once with the defaults and once with tight limits the input cannot be tailored to.
//
// Promises checked: a decoded image is inside the limits and holds exactly width * height RGBA
// pixels; a refused one says why.
#include <cstdint>
#include <string>

#include "engine/Core/Runtime.h"
#include "engine/Imaging/Image.h"
#include "engine/Platform/EngineServices.h"
#include "fuzz/FuzzSupport.h"

// AddressSanitizer fills only the first 4 KB of each new allocation with junk; filling all of it
// (up to 64 MB) makes a decoder that reads memory it never wrote misbehave the same way on every
// run, so such reads are found and reproduce.
extern "C" const char* __asan_default_options() { return "max_malloc_fill_size=67108864"; }

namespace {

void DecodeWithin(std::span<const std::uint8_t> bytes, const Engine::ImageLimits& limits) {
    std::string error;
    auto image = Engine::Image::Decode(bytes, &error, limits);
    if (!image) {
        FUZZ_CHECK(!error.empty(), "a refused image says why");
        return;
    }
    FUZZ_CHECK(image->Width() > 0 && image->Height() > 0, "a decoded image has pixels");
    FUZZ_CHECK(image->Width() <= limits.maxWidth && image->Height() <= limits.maxHeight, "within the size limits");
    FUZZ_CHECK(static_cast<std::int64_t>(image->Width()) * image->Height() <= limits.maxPixels,
               "within the pixel limit");
    FUZZ_CHECK(image->Pixels().size() ==
                   static_cast<std::size_t>(image->Width()) * image->Height() * Engine::Image::Channels,
               "exactly width * height RGBA pixels");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodeWithin(Fuzz::Bytes(data, size), {});
    DecodeWithin(Fuzz::Bytes(data, size), {.maxWidth = 64, .maxHeight = 48, .maxPixels = 1024});
    return 0;
}

// The engine subsystems this target reads through.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr const Subsystem* subsystems[] = {&ServicesSubsystem};
    static constexpr Startup startup{{}, subsystems};
    return startup;
}
