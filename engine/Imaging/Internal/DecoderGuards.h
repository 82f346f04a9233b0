#pragma once
// Internal: checks Image::Decode runs before stb_image (2.27) reads a file, for damage that stb
// does not catch itself and that would make it write past its tables, read memory it never
// initialised, or allocate gigabytes for a file of a few bytes. Each walk follows the order in
// which stb reads the file, so it sees exactly what stb would.
#include <cstdint>
#include <span>

namespace Engine::ImagingInternal {

// Null when stb may decode the JPEG (it can still refuse it); otherwise the damage, for an error
// text: a Huffman table longer than 256 symbols, or a scan using a Huffman or quantisation table
// that no earlier segment defined. `jpeg` starts with the start-of-image marker.
const char* JpegDamage(std::span<const std::uint8_t> jpeg);

// False when a chunk of the PNG (with its CRC) runs past the end of the data; stb grows its
// buffer by a chunk's declared length before reading it. `png` starts with the signature.
bool PngChunksFit(std::span<const std::uint8_t> png);

}  // namespace Engine::ImagingInternal
