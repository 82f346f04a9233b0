#pragma once
// SHA-256 digests (OpenSSL underneath). Thread-safe: no shared state.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    // The 32-byte digest of the bytes.
    static Digest Hash(std::span<const std::uint8_t> bytes);
    static Digest Hash(std::string_view text);
    // The digest as 64 lower-case hex digits.
    static std::string Hex(std::span<const std::uint8_t> bytes);
    static std::string Hex(std::string_view text);
    // 64 lower-case hex digits for a digest.
    static std::string ToHex(const Digest& digest);
};

}  // namespace Engine
