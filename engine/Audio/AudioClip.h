#pragma once
// Decoded sound: interleaved float PCM, mono or stereo, at the rate it was authored in.
// Clips are immutable once made and shared between voices (std::shared_ptr), so the mixing
// thread reads them without locking. The mixer converts each clip to the output rate as it
// plays (linear interpolation), so clips are never re-encoded for a device.
//
//   auto clip = AudioClip::LoadFile("Resources/Audio/Jump.wav");   // WAV or OGG, by content
//   if (!clip) ...                                                 // error already logged
#include "engine/Resources/Asset.h"
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class AudioClip : public Asset {
    class Passkey {
        friend class AudioClip;
        explicit Passkey() = default;
    };

public:
    // Longest clip accepted from a file, in seconds: a guard against decompression bombs.
    static constexpr double MaxLengthSeconds = 600.0;
    // Largest file read by LoadFile, in bytes.
    static constexpr uint64_t MaxFileBytes = 256ull * 1024 * 1024;

    // Reads and decodes a WAV (PCM 8/16/24/32-bit, float 32/64-bit) or an Ogg Vorbis file,
    // recognised by its content. Null on any failure, with one error line naming the file.
    // The clip's name is the file name without folder and extension.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path);
    // Same as LoadFile for bytes already in memory; `name` names the clip and the error lines.
    static std::shared_ptr<AudioClip> LoadBytes(std::span<const uint8_t> bytes, const std::string& name);
    // Wraps samples made by code (interleaved, channels 1 or 2, frequency 1000..384000 Hz).
    // Null (and an error line) when the layout is invalid; non-finite samples become 0.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> interleaved);

    // Use the factories above; the passkey keeps construction inside them.
    AudioClip(Passkey, std::string name, int channels, int frequency, std::vector<float> interleaved);

    // Name given at load (file stem) or by FromSamples.
    const std::string& Name() const { return name; }
    // Duration in seconds.
    float Length() const { return static_cast<float>(static_cast<double>(frames) / frequency); }
    // 1 (mono) or 2 (stereo).
    int Channels() const { return channels; }
    // Sample rate in Hz.
    int Frequency() const { return frequency; }
    // Number of sample frames (one value per channel each).
    int64_t SampleFrames() const { return frames; }
    // Interleaved samples, SampleFrames() * Channels() values, valid while the clip lives.
    std::span<const float> Samples() const { return samples; }

private:
    std::string name;
    int channels;
    int frequency;
    int64_t frames;
    std::vector<float> samples;
};

}  // namespace Engine
