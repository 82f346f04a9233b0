// Ogg Vorbis files, decoded through stb_vorbis behind the engine's limits.
//
// Promises checked: a decoded clip is mono or stereo at an accepted rate, holds whole frames of
// finite samples and stays within the longest clip a file may hold.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioClip.h"
#include "engine/Audio/Internal/PcmDecoders.h"
#include "engine/Core/Runtime.h"
#include "engine/Platform/EngineServices.h"
#include "fuzz/FuzzSupport.h"

using namespace Engine::AudioInternal;

// A stream that claims a huge header makes stb_vorbis ask for an impossible allocation and handle
// the null it gets back; AddressSanitizer would otherwise stop there instead of returning null as
// the system allocator does.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodedPcm pcm;
    std::string error;
    if (!DecodeOgg(Fuzz::Bytes(data, size), pcm, error)) {
        FUZZ_CHECK(!error.empty(), "a refused file says why");
        FUZZ_CHECK(pcm.samples.empty(), "a refused file leaves no samples");
        return 0;
    }
    FUZZ_CHECK(pcm.channels == 1 || pcm.channels == 2, "mono or stereo");
    FUZZ_CHECK(pcm.frequency >= MinFrequency && pcm.frequency <= MaxFrequency, "an accepted sample rate");
    FUZZ_CHECK(!pcm.samples.empty(), "a decoded file holds audio");
    FUZZ_CHECK(pcm.samples.size() % static_cast<std::size_t>(pcm.channels) == 0, "whole frames");
    double seconds = static_cast<double>(pcm.samples.size() / static_cast<std::size_t>(pcm.channels)) / pcm.frequency;
    FUZZ_CHECK(seconds <= Engine::AudioClip::MaxLengthSeconds, "no longer than a clip may last");
    for (float v : pcm.samples) FUZZ_CHECK(std::isfinite(v), "finite samples");
    return 0;
}

// The engine subsystems this target reads through.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr const Subsystem* subsystems[] = {&ServicesSubsystem, &AudioSubsystem};
    static constexpr Startup startup{{}, subsystems};
    return startup;
}
