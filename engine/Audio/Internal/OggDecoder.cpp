/*
 * Decodes a complete Ogg Vorbis file held in memory into interleaved float samples through
 * stb_vorbis. The signature and size are checked first, then the decoder is opened, its channel
 * count and rate are checked, and samples are pulled in chunks until the stream ends or passes the
 * clip length limit. Once the decoder is open, a failure clears a flag instead of returning, so
 * control still reaches the one close call at the end.
 */
#include "engine/Audio/Internal/PcmDecoders.h"

#include "engine/Audio/AudioClip.h"

#include <climits>
#include <cmath>
#include <cstring>

// libstb already carries the decoder's implementation; compiling it again here would clash.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace Engine::AudioInternal {

bool LooksLikeOgg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

bool DecodeOgg(std::span<const uint8_t> bytes, DecodedPcm& out, std::string& error) {
    if (!LooksLikeOgg(bytes)) {
        error = "is not an Ogg stream";
        return false;
    }
    // stb_vorbis takes the length as an int, so a larger size would be mangled by the cast in the
    // open call.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "is too large";
        return false;
    }
    int code = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
    if (!vorbis) {
        error = "is not a readable Ogg Vorbis stream (decoder error " + std::to_string(code) + ")";
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    bool ok = true;
    if (info.channels != 1 && info.channels != 2) {
        error = "has " + std::to_string(info.channels) + " channels; mono and stereo are supported";
        ok = false;
    } else if (info.sample_rate < static_cast<unsigned>(MinFrequency) ||
               info.sample_rate > static_cast<unsigned>(MaxFrequency)) {
        error = "sample rate " + std::to_string(info.sample_rate) + " Hz is out of range";
        ok = false;
    }
    if (ok) {
        const int channels = info.channels;
        const auto maxValues =
            static_cast<size_t>(AudioClip::MaxLengthSeconds * info.sample_rate) * static_cast<size_t>(channels);
        // The stream length comes from the last page and may lie; it only sizes the first guess.
        size_t expected = static_cast<size_t>(stb_vorbis_stream_length_in_samples(vorbis)) * channels;
        out.samples.clear();
        out.samples.reserve(expected < maxValues ? expected : maxValues);
        float chunk[4096];
        for (;;) {
            // The last argument counts floats while the result counts frames, so a stereo call
            // yields at most 4096 / 2 = 2048 frames. That is why the result is multiplied by the
            // channel count.
            int frames = stb_vorbis_get_samples_float_interleaved(vorbis, channels, chunk, 4096);
            if (frames <= 0) break;
            size_t values = static_cast<size_t>(frames) * channels;
            if (out.samples.size() + values > maxValues) {
                error = "is longer than the " + std::to_string(static_cast<int>(AudioClip::MaxLengthSeconds)) +
                        " s a clip may last";
                ok = false;
                break;
            }
            for (size_t i = 0; i < values; ++i) out.samples.push_back(std::isfinite(chunk[i]) ? chunk[i] : 0.0f);
        }
        if (ok && out.samples.empty()) {
            error = "holds no audio";
            ok = false;
        }
        out.channels = channels;
        out.frequency = static_cast<int>(info.sample_rate);
    }
    stb_vorbis_close(vorbis);
    // Samples decoded before the failure are dropped, so a caller never receives a partial clip.
    if (!ok) out.samples.clear();
    return ok;
}

}  // namespace Engine::AudioInternal
