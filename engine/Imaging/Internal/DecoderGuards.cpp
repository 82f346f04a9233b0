#include "engine/Imaging/Internal/DecoderGuards.h"

#include <cstring>

namespace Engine::ImagingInternal {

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

struct JpegComponent {
    unsigned id = 0;
    unsigned quantTable = 0;
};

}  // namespace

const char* JpegDamage(std::span<const std::uint8_t> b) {
    auto at = [&](size_t i) -> unsigned { return i < b.size() ? b[i] : 0u; };  // stb reads zeros past the end
    unsigned quantDefined = 0;        // bit t: quantisation table t
    unsigned huffmanDefined[2] = {};  // [DC, AC], bit t: table t
    JpegComponent frame[4];
    unsigned frameComponents = 0;
    bool progressive = false;
    auto quantMissing = [&](unsigned id, bool anyComponent) {
        for (unsigned c = 0; c < frameComponents; ++c)
            if ((anyComponent || frame[c].id == id) && !(quantDefined & (1u << frame[c].quantTable))) return true;
        return false;
    };
    constexpr const char* UndefinedQuant = "a quantisation table is used before it is defined";
    constexpr const char* UndefinedHuffman = "a Huffman table is used before it is defined";
    // Between segments, scan data included, stb takes any 0xFF not followed by 0x00, 0xFF or a
    // restart code as a marker; segments are skipped by their lengths.
    for (size_t pos = 2; pos + 1 < b.size();) {  // after the start-of-image marker
        const unsigned marker = b[pos + 1];
        if (b[pos] != 0xff || marker == 0x00 || marker == 0xff || (marker >= 0xd0 && marker <= 0xd7)) {
            ++pos;
            continue;
        }
        if (marker == 0xd9) break;  // end of image
        const size_t length = (at(pos + 2) << 8) | at(pos + 3);
        const size_t body = pos + 4;
        if (marker == 0xdb) {  // quantisation tables, as many as the length holds
            for (size_t t = body; t < pos + 2 + length && t < b.size(); t += (b[t] >> 4) ? 129 : 65)
                quantDefined |= 1u << (b[t] & 3u);
        } else if (marker == 0xc4) {  // Huffman tables, read on while the length says more follow
            size_t table = body;
            for (long left = static_cast<long>(length) - 2; left > 0 && table < b.size();) {
                size_t symbols = 0;
                for (size_t i = 1; i <= 16; ++i) symbols += at(table + i);
                if (symbols > 256) return "a Huffman table is too long";
                huffmanDefined[(b[table] >> 4) & 1u] |= 1u << (b[table] & 3u);
                table += 17 + symbols;
                left -= static_cast<long>(17 + symbols);
            }
        } else if (marker >= 0xc0 && marker <= 0xc2) {  // the frame: its components' quantisation tables
            progressive = marker == 0xc2;
            frameComponents = at(body + 5) < 4 ? at(body + 5) : 4;
            for (unsigned c = 0; c < frameComponents; ++c) frame[c] = {at(body + 6 + 3 * c), at(body + 8 + 3 * c) & 3u};
        } else if (marker == 0xda) {  // a scan: the tables it decodes with must exist by now
            const unsigned count = at(body);
            const size_t spectral = body + 1 + 2 * count;  // spectral start, end, successive approximation
            // Progressive scans hold DC or AC coefficients; DC refinements read raw bits.
            const bool dc = !progressive || (at(spectral) == 0 && (at(spectral + 2) >> 4) == 0);
            const bool ac = !progressive || at(spectral) != 0;
            for (unsigned c = 0; c < count; ++c) {
                const unsigned tables = at(body + 2 + 2 * c);
                if (dc && !(huffmanDefined[0] & (1u << ((tables >> 4) & 3u)))) return UndefinedHuffman;
                if (ac && !(huffmanDefined[1] & (1u << (tables & 3u)))) return UndefinedHuffman;
                // A baseline scan dequantises as it decodes.
                if (!progressive && quantMissing(at(body + 1 + 2 * c), false)) return UndefinedQuant;
            }
        }
        pos += 2 + length;
    }
    // A progressive image is dequantised once, after its last scan.
    return progressive && quantMissing(0, true) ? UndefinedQuant : nullptr;
}

bool PngChunksFit(std::span<const std::uint8_t> b) {
    for (size_t pos = 8; pos + 8 <= b.size();) {
        const std::uint64_t length = BigEndian32(b.data() + pos);
        if (length + 12 > b.size() - pos) return false;
        if (std::memcmp(b.data() + pos + 4, "IEND", 4) == 0) return true;
        pos += 12 + static_cast<size_t>(length);
    }
    return true;
}

}  // namespace Engine::ImagingInternal
