// Files found by fuzzing the image decoder (house-ad creatives are downloaded): damage that made
// stb_image write past its tables, decode with tables it never filled in or allocate gigabytes is
// refused before stb reads the file.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Imaging/Image.h"

using Engine::Image;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes SmallJpeg() {
    Bytes rgb(16 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 5);
    Bytes out;
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        auto* to = static_cast<Bytes*>(context);
        to->insert(to->end(), bytes, bytes + size);
    };
    stbi_write_jpg_to_func(append, &out, 16, 8, 3, rgb.data(), 90);
    return out;
}

Bytes SmallPng() { return Image(16, 8).EncodePng(); }

// Inserts `segment` in front of the first 0xFF `marker` pair after the start of the file.
Bytes InsertBeforeJpegMarker(Bytes jpeg, std::uint8_t marker, const Bytes& segment) {
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == marker) {
            jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(i), segment.begin(), segment.end());
            return jpeg;
        }
    ADD_FAILURE() << "no marker " << int{marker};
    return jpeg;
}

// Removes the first segment with that marker (its two marker bytes and its length).
Bytes RemoveJpegSegment(Bytes jpeg, std::uint8_t marker) {
    for (size_t i = 2; i + 3 < jpeg.size(); ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == marker) {
            size_t length = (size_t{jpeg[i + 2]} << 8) | jpeg[i + 3];
            jpeg.erase(jpeg.begin() + static_cast<std::ptrdiff_t>(i),
                       jpeg.begin() + static_cast<std::ptrdiff_t>(i + 2 + length));
            return jpeg;
        }
    ADD_FAILURE() << "no marker " << int{marker};
    return jpeg;
}

// A Huffman table segment whose sixteen symbol counts add up to 16 * 255, far past 256.
Bytes OverlongHuffmanTable() {
    Bytes segment(5 + 16, 0xff);
    segment[1] = 0xc4;  // DHT
    segment[2] = 0x00;  // length 0x13
    segment[3] = 0x13;
    segment[4] = 0x00;  // class 0, table 0
    return segment;
}

// After the signature and IHDR (8 + 25 bytes): a chunk that claims 2 GB and holds four bytes.
Bytes PngWithHugeChunk() {
    Bytes png = SmallPng();
    const Bytes chunk = {0x7f, 0xff, 0xff, 0xff, 'I', 'D', 'A', 'T', 0x78, 0x9c, 0x00, 0x00};
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

struct DamagedImage {
    const char* name;
    std::function<Bytes()> make;
    const char* error;
};

class DamagedImages : public ::testing::TestWithParam<DamagedImage> {};

}  // namespace

TEST(ImageFuzzRegression, TheUndamagedPicturesTheCasesStartFromDecode) {
    for (const Bytes& bytes : {SmallJpeg(), SmallPng()}) {
        std::string error;
        auto image = Image::Decode(bytes, &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->Width(), 16);
        EXPECT_EQ(image->Height(), 8);
    }
}

TEST_P(DamagedImages, AreRefusedWithTheirDamageNamed) {
    std::string error;
    EXPECT_FALSE(Image::Decode(GetParam().make(), &error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    ImageFuzzRegression, DamagedImages,
    ::testing::Values(
        DamagedImage{"JpegHuffmanTableBeforeTheFrame",
                     [] { return InsertBeforeJpegMarker(SmallJpeg(), 0xc0, OverlongHuffmanTable()); },
                     "damaged JPEG: a Huffman table is too long"},
        DamagedImage{"JpegHuffmanTableAfterTheScan",
                     [] { return InsertBeforeJpegMarker(SmallJpeg(), 0xd9, OverlongHuffmanTable()); },
                     "damaged JPEG: a Huffman table is too long"},
        DamagedImage{"JpegWithoutQuantisationTables", [] { return RemoveJpegSegment(SmallJpeg(), 0xdb); },
                     "damaged JPEG: a quantisation table is used before it is defined"},
        DamagedImage{"JpegWithoutHuffmanTables", [] { return RemoveJpegSegment(SmallJpeg(), 0xc4); },
                     "damaged JPEG: a Huffman table is used before it is defined"},
        DamagedImage{"PngChunkLongerThanTheFile", PngWithHugeChunk,
                     "damaged PNG: a chunk runs past the end of the data"}),
    [](const auto& info) { return std::string(info.param.name); });
