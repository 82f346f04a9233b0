/*
 * Takes small RGBA pictures through PNG files, memory buffers and direct pixel writes, and checks
 * what the textures report afterwards. The shared 24-byte array is the reference for row order:
 * its first row is the top row of the texture, and GetPixel counts y from there. Refused input is
 * expected to show as a null texture or a false return, not as an exception.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Core/Log.h"
#include "engine/Imaging/Image.h"
#include "engine/Render/Screenshot.h"
#include "engine/Render/Texture.h"

using namespace Engine;

namespace {
// A 3x2 picture: top row red, green, blue; bottom row white, black, half-transparent grey.
const std::vector<uint8_t> topRowFirst = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                          255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 128};
}  // namespace

TEST(TextureTest, APngWrittenFromBottomUpRowsLoadsBackTopRowFirst) {
    // One row is 3 pixels of 4 bytes, so byte 12 starts the second row. Copying bytes 12 to 23
    // first and 0 to 11 after them gives the same picture with its bottom row first.
    std::vector<uint8_t> bottomUp(topRowFirst.begin() + 12, topRowFirst.end());
    bottomUp.insert(bottomUp.end(), topRowFirst.begin(), topRowFirst.begin() + 12);
    std::string path = ::testing::TempDir() + "texture_roundtrip.png";
    ASSERT_TRUE(Screenshot::WritePng(path, 3, 2, bottomUp, true));
    auto texture = Texture::LoadFile(path);
    std::remove(path.c_str());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Height(), 2);
    EXPECT_EQ(std::vector<uint8_t>(texture->Pixels().begin(), texture->Pixels().end()), topRowFirst);
    EXPECT_EQ(texture->GetPixel(0, 0), Color::Red());
    // x = 5 lies outside the width of 3, and such a read gives the clear colour.
    EXPECT_EQ(texture->GetPixel(5, 0), Color::Clear());
}

TEST(TextureTest, UnreadableImagesAndWrongSizesFailSoftly) {
    Log::SetEchoToStderr(false);
    int warnings = 0;
    int sink = Log::AddSink([&](LogLevel level, const std::string&) { warnings += level == LogLevel::Warning; });
    EXPECT_EQ(Texture::LoadFile("/nonexistent/picture.png"), nullptr);
    const uint8_t garbage[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(Texture::LoadMemory(garbage), nullptr);
    // A 4 x 4 picture needs 64 bytes and the array holds 24.
    EXPECT_FALSE(Screenshot::WritePng(::testing::TempDir() + "short.png", 4, 4, topRowFirst));
    EXPECT_FALSE(Screenshot::WritePng("/nonexistent/dir/shot.png", 3, 2, topRowFirst));
    // The sink adds to a local counter by reference, so it has to go before this function returns.
    Log::RemoveSink(sink);
    Log::Reset();
    EXPECT_EQ(warnings, 3);
}

TEST(TextureTest, NewPixelsMarkTheTextureDirtyAndMayChangeItsSize) {
    Texture t(2, 2);
    EXPECT_EQ(t.Pixels().size(), 16u);
    // Resets the state first, so that the dirty flag checked next comes from SetPixel alone.
    t.MarkUploaded();
    t.SetPixel(1, 1, Color::Green());
    EXPECT_TRUE(t.IsDirty());
    EXPECT_EQ(t.GetPixel(1, 1), Color::Green());
    t.MarkUploaded();
    t.SetPixels(3, 2, topRowFirst);
    EXPECT_TRUE(t.IsDirty());
    EXPECT_EQ(t.Width(), 3);
    EXPECT_EQ(t.GetPixel(2, 0), Color::Blue());
    t.SetPixel(-1, 0, Color::Red());  // outside: ignored
    EXPECT_EQ(Texture(0, -3).Width(), 1);
}

TEST(TextureTest, TexturesDecodeWithinTheImageLimits) {
    // A well-formed PNG wider than any picture the game accepts (it may come from a download).
    const std::vector<uint8_t> wide = Image(ImageLimits{}.maxWidth + 1, 1).EncodePng();
    ASSERT_FALSE(wide.empty());
    EXPECT_EQ(Texture::LoadMemory(wide), nullptr);
    // The limit itself is still accepted; one pixel more, as above, is not.
    const std::vector<uint8_t> fits = Image(ImageLimits{}.maxWidth, 1).EncodePng();
    auto texture = Texture::LoadMemory(fits);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), ImageLimits{}.maxWidth);
}
