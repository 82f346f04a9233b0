/*
 * Computes SHA-256 digests through OpenSSL and spells them as hex. The text overloads view the
 * characters as raw bytes, without conversion or terminator, so equal bytes give equal digests
 * through either form.
 */
#include "engine/Crypto/Sha256.h"

#include <openssl/evp.h>

#include <cassert>

namespace Engine {

Sha256::Digest Sha256::Hash(std::span<const std::uint8_t> bytes) {
    Digest digest{};
    unsigned int length = 0;
    // One-shot EVP_Digest: SHA-256 on a valid buffer cannot fail short of memory exhaustion.
    int ok = EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
    // OpenSSL reports the length it wrote, which must fill the 32-byte array exactly.
    assert(ok == 1 && length == digest.size());
    (void)ok;
    return digest;
}

Sha256::Digest Sha256::Hash(std::string_view text) {
    return Hash(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string Sha256::Hex(std::span<const std::uint8_t> bytes) { return ToHex(Hash(bytes)); }

std::string Sha256::Hex(std::string_view text) { return ToHex(Hash(text)); }

std::string Sha256::ToHex(const Digest& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex(digest.size() * 2, '0');
    for (size_t i = 0; i < digest.size(); ++i) {
        // High half first: byte 0xa7 becomes 'a' then '7', and 0x05 keeps its leading zero.
        hex[2 * i] = digits[digest[i] >> 4];
        hex[2 * i + 1] = digits[digest[i] & 0x0f];
    }
    return hex;
}

}  // namespace Engine
