/*
 * Compares Sha256 with published digests, given as text and as bytes, and checks that zero bytes
 * do not end the input.
 */
#include "engine/Crypto/Sha256.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

struct DigestCase {
    std::string input;
    const char* hex;
};

TEST(Sha256Test, DigestsMatchTheReferenceVectors) {
    // The inputs range from empty to a million letters, so the hash is tried with no data, within
    // a single 64-byte block and across many blocks.
    const DigestCase cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 20));
        EXPECT_EQ(Sha256::Hex(c.input), c.hex);
        std::vector<std::uint8_t> bytes(c.input.begin(), c.input.end());
        EXPECT_EQ(Sha256::Hex(bytes), c.hex);
    }
}

TEST(Sha256Test, BinaryInputWithZeroBytesIsHashedWhole) {
    const std::uint8_t withZero[] = {'a', 0, 'b'};
    // What would be hashed if the input ended at its first zero byte.
    const std::uint8_t truncated[] = {'a'};
    EXPECT_NE(Sha256::Hex(withZero), Sha256::Hex(truncated));
    // The explicit length is needed, as a string_view made from the bare literal would stop at the
    // zero.
    EXPECT_EQ(Sha256::Hex(std::string_view("a\0b", 3)), Sha256::Hex(withZero));
    auto digest = Sha256::Hash(std::string_view("abc"));
    // The first and last bytes match the first and last hex pairs, "ba" and "ad", so the digest is
    // not reversed.
    EXPECT_EQ(digest[0], 0xba);
    EXPECT_EQ(digest[31], 0xad);
    EXPECT_EQ(Sha256::ToHex(digest), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace Engine
