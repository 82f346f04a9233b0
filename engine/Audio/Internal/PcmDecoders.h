#pragma once
// Internal: file-format decoders behind AudioClip. Each turns a whole file in memory into
// interleaved float PCM or says, in words fit for a log line, why it cannot.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine::AudioInternal {

struct DecodedPcm {
    int channels = 0;
    int frequency = 0;
    std::vector<float> samples;  // interleaved
};

// Sample rates accepted from any source.
constexpr int MinFrequency = 1000;
constexpr int MaxFrequency = 384000;

// True when the bytes start like a RIFF/WAVE file.
bool LooksLikeWav(std::span<const uint8_t> bytes);
// True when the bytes start like an Ogg stream.
bool LooksLikeOgg(std::span<const uint8_t> bytes);

// Our own RIFF/WAVE reader: PCM 8/16/24/32-bit, IEEE float 32/64-bit, plain or extensible
// format chunks, mono or stereo. False with `error` set on anything malformed or unsupported.
bool DecodeWav(std::span<const uint8_t> bytes, DecodedPcm& out, std::string& error);
// Ogg Vorbis through stb_vorbis, mono or stereo. False with `error` set on failure.
bool DecodeOgg(std::span<const uint8_t> bytes, DecodedPcm& out, std::string& error);

}  // namespace Engine::AudioInternal
