/*
 * Turns sound files, bytes in memory or ready-made samples into shared clips of interleaved
 * floats. LoadFile and LoadBytes pick a decoder from the content and build the clip from its
 * result, while FromSamples checks the layout and cleans the values itself. Failures are logged
 * with the path or name and return null, so callers must test the result.
 */
#include "engine/Audio/AudioClip.h"

#include "engine/Audio/Internal/PcmDecoders.h"
#include "engine/Core/Log.h"

#include <cassert>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace Engine {

// The frame count is values per channel: 6 values in stereo make 3 frames. It reads the vector's
// size, so frames must be declared before samples in the class, as members are initialized in
// declaration order and samples moves the buffer away. Channels must not be zero.
AudioClip::AudioClip(Passkey, std::string name, int channels, int frequency, std::vector<float> interleaved)
    : name(std::move(name)),
      channels(channels),
      frequency(frequency),
      frames(static_cast<int64_t>(interleaved.size()) / channels),
      samples(std::move(interleaved)) {}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path) {
    std::error_code ec;
    // The error-code overload reports a missing file through ec instead of throwing.
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        Log::Error("AudioClip: ", path, ": cannot be read (", ec.message(), ")");
        return nullptr;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > MaxFileBytes) {
        Log::Error("AudioClip: ", path, ": is ", size, " bytes, larger than a sound file may be");
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    // A read that comes up short, for instance because the file shrank after it was measured,
    // counts as a failure.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        Log::Error("AudioClip: ", path, ": cannot be read");
        return nullptr;
    }
    AudioInternal::DecodedPcm pcm;
    std::string error;
    // The file extension plays no part: whatever does not look like Ogg goes to the WAV decoder,
    // so its message is the one logged for unknown formats.
    bool ok = AudioInternal::LooksLikeOgg(bytes) ? AudioInternal::DecodeOgg(bytes, pcm, error)
                                                 : AudioInternal::DecodeWav(bytes, pcm, error);
    if (!ok) {
        Log::Error("AudioClip: ", path, ": ", error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(Passkey{}, std::filesystem::path(path).stem().string(), pcm.channels,
                                       pcm.frequency, std::move(pcm.samples));
}

std::shared_ptr<AudioClip> AudioClip::LoadBytes(std::span<const uint8_t> bytes, const std::string& name) {
    AudioInternal::DecodedPcm pcm;
    std::string error;
    bool ok = AudioInternal::LooksLikeOgg(bytes) ? AudioInternal::DecodeOgg(bytes, pcm, error)
                                                 : AudioInternal::DecodeWav(bytes, pcm, error);
    if (!ok) {
        Log::Error("AudioClip: ", name, ": ", error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(Passkey{}, name, pcm.channels, pcm.frequency, std::move(pcm.samples));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> interleaved) {
    // The channel test comes first and short-circuits, which keeps the remainder at the end from
    // dividing by zero.
    bool layoutOk = (channels == 1 || channels == 2) && frequency >= AudioInternal::MinFrequency &&
                    frequency <= AudioInternal::MaxFrequency && interleaved.size() % channels == 0;
    assert(layoutOk && "AudioClip::FromSamples: channels 1 or 2, a sane rate, whole frames");
    // Still needed after the assert, which disappears when NDEBUG is defined.
    if (!layoutOk) {
        Log::Error("AudioClip: ", name, ": invalid layout (", channels, " channels, ", frequency, " Hz, ",
                   interleaved.size(), " values)");
        return nullptr;
    }
    // One bad value would turn the whole mixed output into NaN.
    for (float& v : interleaved)
        if (!std::isfinite(v)) v = 0.0f;
    return std::make_shared<AudioClip>(Passkey{}, std::move(name), channels, frequency, std::move(interleaved));
}

}  // namespace Engine
