// WAV files: the engine's own RIFF/WAVE reader, fed whole files.
//
// Promises checked: a decoded clip is mono or stereo at an accepted rate, holds whole frames of
// finite samples, and never more values than the file's bytes can carry.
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DecodedPcm pcm;
    std::string error;
    if (!DecodeWav(Fuzz::Bytes(data, size), pcm, error)) {
        FUZZ_CHECK(!error.empty(), "a refused file says why");
        return 0;
    }
    FUZZ_CHECK(pcm.channels == 1 || pcm.channels == 2, "mono or stereo");
    FUZZ_CHECK(pcm.frequency >= MinFrequency && pcm.frequency <= MaxFrequency, "an accepted sample rate");
    FUZZ_CHECK(pcm.samples.size() % static_cast<std::size_t>(pcm.channels) == 0, "whole frames");
    FUZZ_CHECK(pcm.samples.size() <= size, "at least a byte of the file per sample");
    for (float v : pcm.samples) FUZZ_CHECK(std::isfinite(v), "finite samples");
    // What the clip factory would make of it.
    auto clip = Engine::AudioClip::FromSamples("fuzz", pcm.channels, pcm.frequency, std::move(pcm.samples));
    FUZZ_CHECK(clip != nullptr, "a decoded file makes a clip");
    return 0;
}

// The engine subsystems this target reads through.
const Engine::Startup& Engine::TestProgramStartup() {
    static constexpr const Subsystem* subsystems[] = {&ServicesSubsystem, &AudioSubsystem};
    static constexpr Startup startup{{}, subsystems};
    return startup;
}
