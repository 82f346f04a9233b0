#pragma once
// Writes a small but complete Ogg Vorbis stream without an encoder, so the OGG path is tested
// on any machine. The stream uses only short blocks, one floor 1 with two points, one residue
// whose single codebook holds the values 0 and `amplitude`, and no channel coupling: every
// audio packet puts the same steady spectral line at `bin` in every channel. The result is a
// tone near (bin + 0.5) * frequency / 256 Hz that any conforming decoder must reproduce.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace AudioTest {

class VorbisBits {
public:
    // Vorbis packs values least significant bit first.
    void Put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (used == 0) bytes.push_back(0);
            bytes.back() |= static_cast<uint8_t>(((value >> i) & 1u) << used);
            used = (used + 1) % 8;
        }
    }
    void PutBytes(const char* text, int count) {
        for (int i = 0; i < count; ++i) Put(static_cast<uint8_t>(text[i]), 8);
    }
    std::vector<uint8_t> bytes;

private:
    int used = 0;
};

struct TinyVorbisSpec {
    int channels = 1;
    int frequency = 22050;
    int packets = 40;         // audio packets of 128 frames each; the first only primes the decoder
    int bin = 10;             // spectral line, 0..15
    float amplitude = 0.5f;   // codebook value written at the line (a power of two keeps it exact)
};

inline uint32_t OggCrc(const std::vector<uint8_t>& page) {
    uint32_t crc = 0;
    for (uint8_t byte : page) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// One Ogg page holding whole packets.
inline void AppendOggPage(std::vector<uint8_t>& out, const std::vector<std::vector<uint8_t>>& packets, uint8_t flags,
                          uint64_t granule, uint32_t sequence) {
    std::vector<uint8_t> lacing;
    for (const auto& p : packets) {
        size_t n = p.size();
        while (n >= 255) {
            lacing.push_back(255);
            n -= 255;
        }
        lacing.push_back(static_cast<uint8_t>(n));
    }
    std::vector<uint8_t> page = {'O', 'g', 'g', 'S', 0, flags};
    for (int i = 0; i < 8; ++i) page.push_back(static_cast<uint8_t>(granule >> (8 * i)));
    const uint32_t serial = 0x5EED;
    for (int i = 0; i < 4; ++i) page.push_back(static_cast<uint8_t>(serial >> (8 * i)));
    for (int i = 0; i < 4; ++i) page.push_back(static_cast<uint8_t>(sequence >> (8 * i)));
    for (int i = 0; i < 4; ++i) page.push_back(0);  // CRC, filled in below
    page.push_back(static_cast<uint8_t>(lacing.size()));
    page.insert(page.end(), lacing.begin(), lacing.end());
    for (const auto& p : packets) page.insert(page.end(), p.begin(), p.end());
    uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    out.insert(out.end(), page.begin(), page.end());
}

// Vorbis' float format: 21-bit mantissa, biased exponent (788), sign.
inline uint32_t VorbisFloat(float value) {
    int exponent = 0;
    float m = value;
    while (m != 0 && m < (1 << 20)) {
        m *= 2;
        --exponent;
    }
    return (static_cast<uint32_t>(exponent + 788) << 21) | static_cast<uint32_t>(m);
}

inline void PutCodebook(VorbisBits& b, bool withValues, float amplitude) {
    b.Put(0x564342, 24);  // sync pattern
    b.Put(1, 16);         // dimensions
    b.Put(2, 24);         // entries: codewords "0" and "1"
    b.Put(0, 1);          // not ordered
    b.Put(0, 1);          // not sparse
    b.Put(0, 5);          // length 1
    b.Put(0, 5);          // length 1
    if (!withValues) {
        b.Put(0, 4);  // no lookup
        return;
    }
    b.Put(1, 4);                      // lookup type 1
    b.Put(0, 32);                     // minimum 0
    b.Put(VorbisFloat(amplitude), 32);  // delta
    b.Put(0, 4);                      // 1 bit per multiplicand
    b.Put(0, 1);                      // not cumulative
    b.Put(0, 1);                      // entry 0 -> 0
    b.Put(1, 1);                      // entry 1 -> amplitude
}

inline std::vector<uint8_t> MakeTinyVorbis(const TinyVorbisSpec& spec) {
    VorbisBits id;
    id.Put(1, 8);
    id.PutBytes("vorbis", 6);
    id.Put(0, 32);
    id.Put(static_cast<uint32_t>(spec.channels), 8);
    id.Put(static_cast<uint32_t>(spec.frequency), 32);
    id.Put(0, 32);
    id.Put(64000, 32);
    id.Put(0, 32);
    id.Put(0x88, 8);  // both block sizes 256
    id.Put(1, 8);     // framing

    VorbisBits comment;
    comment.Put(3, 8);
    comment.PutBytes("vorbis", 6);
    comment.Put(4, 32);
    comment.PutBytes("test", 4);
    comment.Put(0, 32);
    comment.Put(1, 8);

    VorbisBits setup;
    setup.Put(5, 8);
    setup.PutBytes("vorbis", 6);
    setup.Put(1, 8);  // two codebooks
    PutCodebook(setup, false, 0);
    PutCodebook(setup, true, spec.amplitude);
    setup.Put(0, 6);  // one time-domain placeholder
    setup.Put(0, 16);
    setup.Put(0, 6);  // one floor
    setup.Put(1, 16);  // floor type 1
    setup.Put(0, 5);   // no partitions: just the two end points
    setup.Put(0, 2);   // multiplier 1
    setup.Put(7, 4);   // range bits: x runs 0..128
    setup.Put(0, 6);   // one residue
    setup.Put(1, 16);  // residue type 1
    setup.Put(0, 24);  // begin
    setup.Put(16, 24);  // end
    setup.Put(15, 24);  // partition size 16
    setup.Put(0, 6);   // one classification
    setup.Put(0, 8);   // classbook 0
    setup.Put(1, 3);   // cascade: pass 0 only
    setup.Put(0, 1);
    setup.Put(1, 8);   // pass 0 uses codebook 1
    setup.Put(0, 6);   // one mapping
    setup.Put(0, 16);  // mapping type 0
    setup.Put(0, 1);   // one submap
    setup.Put(0, 1);   // no coupling
    setup.Put(0, 2);   // reserved
    setup.Put(0, 8);   // submap time (unused)
    setup.Put(0, 8);   // floor 0
    setup.Put(0, 8);   // residue 0
    setup.Put(0, 6);   // one mode
    setup.Put(0, 1);   // short block
    setup.Put(0, 16);
    setup.Put(0, 16);
    setup.Put(0, 8);   // mapping 0
    setup.Put(1, 1);   // framing

    VorbisBits audio;
    audio.Put(0, 1);  // audio packet; the single mode needs no bits
    for (int c = 0; c < spec.channels; ++c) {
        audio.Put(1, 1);    // floor in use
        audio.Put(255, 8);  // floor at 0 dB at both ends
        audio.Put(255, 8);
    }
    for (int c = 0; c < spec.channels; ++c) audio.Put(0, 1);  // classification 0
    for (int c = 0; c < spec.channels; ++c)
        for (int k = 0; k < 16; ++k) audio.Put(k == spec.bin ? 1u : 0u, 1);

    std::vector<uint8_t> out;
    AppendOggPage(out, {id.bytes}, 0x02, 0, 0);
    AppendOggPage(out, {comment.bytes, setup.bytes}, 0x00, 0, 1);
    std::vector<std::vector<uint8_t>> packets(static_cast<size_t>(spec.packets), audio.bytes);
    AppendOggPage(out, packets, 0x04, static_cast<uint64_t>(spec.packets - 1) * 128, 2);
    return out;
}

}  // namespace AudioTest
