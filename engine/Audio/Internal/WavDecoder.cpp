/*
 * Reads a RIFF/WAVE file from memory by walking its chunks and converts the samples to interleaved
 * float. The format chunk has to come before the data chunk, because ParseFormat supplies the
 * frame size and sample type that the data is cut up by. Other chunks are stepped over, and the
 * walk ends at the first data chunk. The output is written only after every check has passed, so a
 * failed decode leaves it as it was.
 */
#include "engine/Audio/Internal/PcmDecoders.h"

#include "engine/Audio/AudioClip.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Engine::AudioInternal {

namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xFFFE;

// Built from single bytes, low byte first, so neither the alignment of the pointer nor the byte
// order of the machine matters.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
bool IsId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Once ParseFormat has returned true, blockAlign equals channels * bits / 8 and is not zero, which
// DecodeWav relies on when it divides by it.
struct Format {
    uint16_t code = 0;  // FormatPcm or FormatFloat once resolved
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    int blockAlign = 0;
};

bool ParseFormat(const uint8_t* body, uint32_t size, Format& f, std::string& error) {
    if (size < 16) {
        error = "format chunk is " + std::to_string(size) + " bytes, needs at least 16";
        return false;
    }
    f.code = ReadU16(body);
    f.channels = ReadU16(body + 2);
    uint32_t rate = ReadU32(body + 4);
    // Bytes 8 to 11 hold the average byte rate, which nothing here depends on.
    f.blockAlign = ReadU16(body + 12);
    f.bits = ReadU16(body + 14);
    if (f.code == FormatExtensible) {
        // The real format code is the first two bytes of the sub-format GUID.
        if (size < 40) {
            error = "extensible format chunk is " + std::to_string(size) + " bytes, needs 40";
            return false;
        }
        f.code = ReadU16(body + 24);
    }
    if (f.code != FormatPcm && f.code != FormatFloat) {
        error = "sample format " + std::to_string(f.code) + " is not supported (only PCM and IEEE float)";
        return false;
    }
    if (f.channels != 1 && f.channels != 2) {
        error = "has " + std::to_string(f.channels) + " channels; mono and stereo are supported";
        return false;
    }
    // Compared while still unsigned, so a value above INT_MAX is refused before the cast to int
    // below.
    if (rate < static_cast<uint32_t>(MinFrequency) || rate > static_cast<uint32_t>(MaxFrequency)) {
        error = "sample rate " + std::to_string(rate) + " Hz is out of range";
        return false;
    }
    f.frequency = static_cast<int>(rate);
    bool bitsOk = f.code == FormatPcm ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                                      : (f.bits == 32 || f.bits == 64);
    if (!bitsOk) {
        error = std::to_string(f.bits) + "-bit " + (f.code == FormatPcm ? "PCM" : "float") + " is not supported";
        return false;
    }
    // A block size that disagrees with the sample size means we would read samples misaligned.
    if (f.blockAlign != f.channels * f.bits / 8) {
        error = "block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
                " channels of " + std::to_string(f.bits) + " bits";
        return false;
    }
    return true;
}

// A sample that is not a number, or a 64-bit one beyond float's range (whose conversion would be
// undefined, inf in practice), would poison the whole mix; it becomes silence.
float Finite(double v) {
    // The range test is done in double, before the cast, so 1e300 becomes 0. Finite values beyond
    // -1..1 that fit a float are kept as they are.
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v) : 0.0f;
}

// Here count is in single values, not frames, and data must hold count * bits / 8 bytes. Integer
// formats are divided by half their range, so the lowest value maps to exactly -1 and the highest
// falls just short of 1.
void ConvertSamples(const uint8_t* data, size_t count, const Format& f, std::vector<float>& out) {
    out.resize(count);
    switch (f.bits) {
        case 8:  // the one unsigned size
            // 0 becomes -1, 128 becomes 0 and 255 becomes 127 / 128.
            for (size_t i = 0; i < count; ++i) out[i] = (static_cast<int>(data[i]) - 128) / 128.0f;
            break;
        case 16:
            for (size_t i = 0; i < count; ++i)
                out[i] = static_cast<int16_t>(ReadU16(data + 2 * i)) / 32768.0f;
            break;
        case 24:
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* p = data + 3 * i;
                // The three bytes go into the top of the word so that the sign bit lands in bit
                // 31. Bytes 00 00 80 give 0x80000000, which the shift turns into -8388608 and the
                // division into -1.
                uint32_t raw = (static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                               (static_cast<uint32_t>(p[2]) << 24);
                int32_t v = static_cast<int32_t>(raw) >> 8;  // sign-extends the top byte
                out[i] = static_cast<float>(v / 8388608.0);
            }
            break;
        case 32:
            for (size_t i = 0; i < count; ++i) {
                uint32_t raw = ReadU32(data + 4 * i);
                if (f.code == FormatPcm) {
                    // Divided in double because a float cannot hold every 32-bit integer; the
                    // value is rounded just once, at the final cast.
                    out[i] = static_cast<float>(static_cast<int32_t>(raw) / 2147483648.0);
                } else {
                    float v;
                    // Copying the bits reinterprets them as a float without breaking the aliasing
                    // rules.
                    std::memcpy(&v, &raw, 4);
                    out[i] = Finite(v);
                }
            }
            break;
        case 64:
            for (size_t i = 0; i < count; ++i) {
                uint64_t raw = static_cast<uint64_t>(ReadU32(data + 8 * i)) |
                               (static_cast<uint64_t>(ReadU32(data + 8 * i + 4)) << 32);
                double v;
                std::memcpy(&v, &raw, 8);
                out[i] = Finite(v);
            }
            break;
    }
}

}  // namespace

bool LooksLikeWav(std::span<const uint8_t> bytes) {
    // The length test comes first so that both id reads stay in bounds. Bytes 4 to 7 are the size
    // field and take no part in the match.
    return bytes.size() >= 12 && IsId(bytes.data(), "RIFF") && IsId(bytes.data() + 8, "WAVE");
}

bool DecodeWav(std::span<const uint8_t> bytes, DecodedPcm& out, std::string& error) {
    if (!LooksLikeWav(bytes)) {
        error = "is not a RIFF/WAVE file";
        return false;
    }
    const uint8_t* base = bytes.data();
    // Sizes are 32-bit fields from the file; all arithmetic on them is 64-bit so a huge value
    // cannot wrap around into a small, plausible one.
    uint64_t end = bytes.size();
    // The RIFF size leaves out the first 8 bytes, so a field of 992 means the file ends at 1000. A
    // field of 0 gives 8, which fails the test below, and the real length is used instead.
    uint64_t riffEnd = 8ull + ReadU32(base + 4);
    if (riffEnd >= 12 && riffEnd < end) end = riffEnd;  // ignore trailing bytes outside the RIFF

    Format format;
    bool haveFormat = false;
    uint64_t pos = 12;
    while (pos + 8 <= end) {
        const uint8_t* header = base + pos;
        uint64_t size = ReadU32(header + 4);
        uint64_t body = pos + 8;
        // The loop condition ensures body <= end, so the subtraction in the message cannot wrap.
        if (body + size > end) {
            std::string id(reinterpret_cast<const char*>(header), 4);
            error = "chunk '" + id + "' is truncated (" + std::to_string(end - body) + " of " + std::to_string(size) +
                    " bytes)";
            return false;
        }
        if (IsId(header, "fmt ")) {
            if (haveFormat) {
                error = "has more than one format chunk";
                return false;
            }
            if (!ParseFormat(base + body, static_cast<uint32_t>(size), format, error)) return false;
            haveFormat = true;
        } else if (IsId(header, "data")) {
            if (!haveFormat) {
                error = "data chunk comes before the format chunk";
                return false;
            }
            // Integer division drops an incomplete last frame: 10 bytes at 4 bytes a frame give 2
            // frames, and the last 2 bytes are ignored.
            uint64_t frames = size / static_cast<uint64_t>(format.blockAlign);
            if (static_cast<double>(frames) / format.frequency > AudioClip::MaxLengthSeconds) {
                error = "is longer than the " + std::to_string(static_cast<int>(AudioClip::MaxLengthSeconds)) +
                        " s a clip may last";
                return false;
            }
            out.channels = format.channels;
            out.frequency = format.frequency;
            ConvertSamples(base + body, static_cast<size_t>(frames) * format.channels, format, out.samples);
            return true;
        }
        // A body of 5 bytes at offset 44 puts the next header at 50, not 49. Missing this step
        // would misread each header after an odd-sized chunk.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    error = haveFormat ? "has no data chunk" : "has no format chunk";
    return false;
}

}  // namespace Engine::AudioInternal
