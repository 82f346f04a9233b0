/*
 * Checks that Image encodes, decodes and refuses pictures as it should, using small data built in
 * memory. The round trips compare every byte of a picture whose pixels all differ, so mixed-up
 * rows, columns or channels would show. The refusal tests feed broken or oversized data and expect
 * no image together with a reason. One test goes through files, so it resets the shared Storage
 * state at both ends.
 */
#include "engine/Imaging/Image.h"

#include "engine/Storage/Storage.h"
#include "tests/services/ServicesTestSupport.h"

namespace Engine {
namespace {

using Testing::LogCapture;
using Testing::ScopedEnv;
using Testing::TempFolder;

// 3 x 2 pixels, every channel different, alpha included.
Image SmallPicture() {
    Image image(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            auto p = image.Pixel(x, y);
            // The four formulas stay within 0 to 255 for this size, so the casts lose nothing. The
            // pixel at x 2, y 1, for example, becomes 170, 120, 133, 115.
            p[0] = static_cast<std::uint8_t>(10 + x * 80);
            p[1] = static_cast<std::uint8_t>(20 + y * 100);
            p[2] = static_cast<std::uint8_t>(200 - x * 30 - y * 7);
            p[3] = static_cast<std::uint8_t>(255 - x * 60 - y * 20);
        }
    return image;
}

// Spans have no equality operator, so the tests copy them into vectors, which compare by length
// and content.
std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }

// Puts the highest byte first, as PNG stores its numbers: 13 is written as 0, 0, 0, 13.
void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A PNG signature and header chunk announcing width x height RGBA, and no pixel data.
std::vector<std::uint8_t> PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The chunk length counts the data alone, without the name or the checksum: 4 bytes of width,
    // 4 of height and the 5 single bytes after them make 13.
    AppendBigEndian(png, 13);
    for (char c : std::string("IHDR")) png.push_back(static_cast<std::uint8_t>(c));
    AppendBigEndian(png, width);
    AppendBigEndian(png, height);
    for (std::uint8_t b : {8, 6, 0, 0, 0}) png.push_back(b);
    AppendBigEndian(png, 0);  // CRC (the decoder does not check it)
    return png;
}

TEST(ImageTest, APngWrittenByTheEncoderDecodesToTheSamePixels) {
    Image original = SmallPicture();
    std::vector<std::uint8_t> png = original.EncodePng();
    ASSERT_FALSE(png.empty());
    std::string error;
    auto decoded = Image::Decode(png, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->Width(), 3);
    EXPECT_EQ(decoded->Height(), 2);
    EXPECT_EQ(Bytes(decoded->Pixels()), Bytes(original.Pixels()));
}

TEST(ImageTest, AFlippedPngHasItsRowsBottomToTop) {
    Image original = SmallPicture();
    auto decoded = Image::Decode(original.EncodePng(true));
    ASSERT_TRUE(decoded);
    // The picture has two rows, so row y of the flipped file has to equal row 1 - y of the
    // original.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Bytes(decoded->Pixel(x, y)), Bytes(original.Pixel(x, 1 - y))) << x << "," << y;
    // The flip does not stick to later writes.
    EXPECT_EQ(Bytes(Image::Decode(original.EncodePng())->Pixels()), Bytes(original.Pixels()));
}

TEST(ImageTest, WritePngAndLoadGoThroughTheDataFolder) {
    Storage::Reset();
    TempFolder temp;
    // Relative paths now resolve inside the temporary folder, for writing as well as for loading.
    ScopedEnv env(Storage::DataFolderEnvVar, temp.Path().string());
    Image original = SmallPicture();
    ASSERT_TRUE(original.WritePng("shots/frame.png"));
    auto loaded = Image::Load("shots/frame.png");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Bytes(loaded->Pixels()), Bytes(original.Pixels()));

    LogCapture log;
    std::string error;
    EXPECT_FALSE(Image::Load("shots/missing.png", &error));
    EXPECT_FALSE(error.empty());
    // A failed load both fills in the caller's error text and logs one warning that names the
    // file.
    EXPECT_EQ(log.Count(LogLevel::Warning, "missing.png"), 1);
    Storage::Reset();
}

TEST(ImageTest, BytesThatAreNotAnIntactPngOrJpegAreRejectedWithAReason) {
    std::vector<std::uint8_t> png = SmallPicture().EncodePng();
    std::vector<std::uint8_t> garbage;
    // Computed from the index rather than drawn at random, so a failure can be repeated with the
    // same bytes.
    for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<std::uint8_t>((i * 7919) ^ (i >> 3)));
    // Keeps just the 8-byte signature, so the data is recognised as PNG and has to fail later, in
    // the chunks.
    std::vector<std::uint8_t> pngThenGarbage(png.begin(), png.begin() + 8);
    pngThenGarbage.insert(pngThenGarbage.end(), garbage.begin(), garbage.end());
    std::vector<std::uint8_t> jpegThenGarbage = {0xff, 0xd8, 0xff, 0xe0};
    jpegThenGarbage.insert(jpegThenGarbage.end(), garbage.begin(), garbage.end());
    // Unlike its neighbours this stands for another picture format, which has to be refused as
    // well.
    std::vector<std::uint8_t> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0,
                                     0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0, 0, 0, 0, 0, 255, 0};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"garbage", garbage},
        {"png signature then garbage", pngThenGarbage},
        {"truncated png", std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"png header without pixel data", PngHeaderOnly(16, 16)},
        {"jpeg marker then garbage", jpegThenGarbage},
        {"bmp", bmp},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Image::Decode(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// These files end after the header, so they could not be decoded in any case. Looking for "limit"
// in the error is what proves that the size was checked before the absent pixel data was noticed.
TEST(ImageTest, HeadersBeyondTheLimitsAreRejectedBeforeDecoding) {
    struct Case {
        std::uint32_t width, height;
        ImageLimits limits;
    };
    const Case cases[] = {
        {100000, 100000, {}},
        {8193, 16, {}},
        {16, 8193, {}},
        {8192, 8192, {}},  // within each side, over the pixel count
        {64, 64, {.maxWidth = 32, .maxHeight = 8192, .maxPixels = 1 << 20}},
        {64, 64, {.maxWidth = 8192, .maxHeight = 8192, .maxPixels = 4095}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Image::Decode(PngHeaderOnly(c.width, c.height), &error, c.limits)) << c.width << "x" << c.height;
        EXPECT_NE(error.find("limit"), std::string::npos) << error;
    }
    // The same limits let a real picture of that size through.
    auto picture = Image(64, 64).EncodePng();
    // The limits are inclusive: 64 x 64 is exactly 4096 pixels and passes, while a limit of 4095
    // refused that size above. The error pointer may be null.
    EXPECT_TRUE(Image::Decode(picture, nullptr, {.maxWidth = 64, .maxHeight = 64, .maxPixels = 4096}));
}

}  // namespace
}  // namespace Engine
