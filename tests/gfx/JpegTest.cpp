/*
 * Checks the JPEG decoder and encoder against libjpeg itself. A 35 x 19 picture of four flat
 * colours is encoded by the reference helper as baseline or progressive. decodeJpeg must give the
 * right size, opaque packed pixels near each quarter's colour, and exactly what libjpeg decodes.
 * Further cases cut files at every length, feed files that are not JPEG, and set a pixel limit,
 * each needing an error and no pixels. The encoder is checked by decoding what encodeJpeg and
 * writeJpegFile produce.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "gfx/image/Jpeg.h"
#include "gfx/image/Tga.h"
#include "image_libjpeg_reference.h"
#include "support/RealFiles.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Channels are int so ASSERT_NEAR can take differences below zero.
struct Rgb {
    int r, g, b;
};

// Four flat quarters meeting on the 16-pixel grid of libjpeg's colour
// subsampling, so pixels away from the seams decode close to their own
// colour. The size is deliberately not a multiple of 8.
constexpr int kWidth = 35;
constexpr int kHeight = 19;
// Red top-left, green top-right, blue bottom-left, white bottom-right, split at x = 16 and y = 16.
// With a height of 19, the lower quarters get only rows 16 to 18.
Rgb quarterColour(int x, int y) {
    if (y < 16) return x < 16 ? Rgb{230, 20, 20} : Rgb{20, 200, 40};
    return x < 16 ? Rgb{30, 40, 220} : Rgb{250, 250, 250};
}

// Packs interleaved RGB row by row from the top-left, 3 bytes a pixel (35 x 19 x 3 = 1995 bytes).
// It encodes at quality 100 so flat areas stay within a few levels of their colour.
Bytes quartersJpeg(bool progressive = false) {
    Bytes rgb;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = quarterColour(x, y);
            rgb.insert(rgb.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b)});
        }
    return test::libjpegEncode(kWidth, kHeight, 3, rgb, 100, progressive);
}

// Our decode must equal what libjpeg's own memory source gives as plain RGB.
void expectSameAsLibjpeg(const Bytes& file) {
    const test::RgbPicture reference = test::libjpegDecodeRgb(file);
    const DecodeResult r = decodeJpeg(file);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.picture.width, std::uint32_t(reference.width));
    ASSERT_EQ(r.picture.height, std::uint32_t(reference.height));
    // Checking the pixel count first keeps reference.rgb[i * 3] inside the reference buffer in the
    // loop below.
    ASSERT_EQ(r.picture.pixels.size(), std::size_t(reference.width) * reference.height);
    for (std::size_t i = 0; i < r.picture.pixels.size(); ++i) {
        const std::uint8_t* s = &reference.rgb[i * 3];
        // Comparing whole packed values checks alpha as well as the three colour channels in one
        // go.
        ASSERT_EQ(r.picture.pixels[i], packPixel(s[0], s[1], s[2])) << "pixel " << i;
    }
}

TEST(JpegDecoder, GivesWidthTimesHeightOpaquePixelsTopLeftFirst) {
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const DecodeResult r = decodeJpeg(quartersJpeg(progressive));
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(r.picture.width, std::uint32_t(kWidth));
        ASSERT_EQ(r.picture.height, std::uint32_t(kHeight));
        ASSERT_EQ(r.picture.pixels.size(), std::size_t(kWidth * kHeight));
        // The seams lie at 16, so columns and rows 14 to 17 are skipped. For example, x = 13 is
        // checked and x = 15 is not.
        const auto nearSeam = [](int v) { return v >= 14 && v < 18; };  // colour upsampling blends there
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (nearSeam(x) || nearSeam(y)) continue;
                const std::uint32_t p = r.picture.at(x, y);
                const Rgb want = quarterColour(x, y);
                // The top byte is alpha and must be 0xFF. Red sits in bits 16 to 23, green in 8 to
                // 15 and blue in 0 to 7.
                ASSERT_EQ(p >> 24, 0xFFu);
                ASSERT_NEAR(int(p >> 16 & 0xFF), want.r, 6) << x << "," << y;
                ASSERT_NEAR(int(p >> 8 & 0xFF), want.g, 6) << x << "," << y;
                ASSERT_NEAR(int(p & 0xFF), want.b, 6) << x << "," << y;
            }
    }
}

TEST(JpegDecoder, MatchesLibjpegsOwnRgbOutputExactly) {
    expectSameAsLibjpeg(quartersJpeg());
    expectSameAsLibjpeg(quartersJpeg(true));
}

TEST(JpegDecoder, GreyscaleComesOutAsEqualRgb) {
    Bytes grey;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) grey.push_back(static_cast<std::uint8_t>(x * 6));
    const Bytes file = test::libjpegEncode(40, 24, 1, grey, 90);
    const DecodeResult r = decodeJpeg(file);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.picture.pixels.size(), 40u * 24u);
    for (const std::uint32_t p : r.picture.pixels) {
        ASSERT_EQ(p >> 24, 0xFFu);
        // Grey means red and green both equal blue.
        ASSERT_EQ(p >> 16 & 0xFF, p & 0xFF);
        ASSERT_EQ(p >> 8 & 0xFF, p & 0xFF);
    }
    expectSameAsLibjpeg(file);
}

TEST(JpegDecoder, EveryTruncationGivesAnErrorNotACrash) {
    for (const bool progressive : {false, true}) {
        const Bytes full = quartersJpeg(progressive);
        // size runs from 0 up to full.size() - 2, so every prefix lacks at least the last two
        // bytes. Each one must fail with no pixels left behind.
        for (std::size_t size = 0; size + 2 <= full.size(); ++size) {
            const DecodeResult r = decodeJpeg(Bytes(full.begin(), full.begin() + std::ptrdiff_t(size)));
            ASSERT_FALSE(r.ok()) << "cut at " << size << " of " << full.size();
            ASSERT_TRUE(r.picture.pixels.empty());
        }
    }
}

TEST(JpegDecoder, RefusesWhatIsNotAJpegWithTheLibrarysReason) {
    // A 1 x 1 opaque black picture, so that its TGA encoding has a valid TGA layout but no JPEG
    // start.
    const PixelBlock tiny{1, 1, {0xFF000000}};
    const struct {
        const char* what;
        Bytes file;
        const char* error;
    } cases[] = {
        {"empty", {}, "Premature end"},
        {"a TGA file", encodeTga(tiny), "Not a JPEG file"},
        {"start of image then garbage", {0xFF, 0xD8, 0x12, 0x34, 0x56, 0x78, 0x9A}, ""},
        {"start and end of image only", {0xFF, 0xD8, 0xFF, 0xD9}, "contains no image"},
    };
    // EXPECT rather than ASSERT, so a failing case does not hide the ones after it.
    for (const auto& c : cases) {
        const DecodeResult r = decodeJpeg(c.file);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
    }
}

TEST(JpegDecoder, RefusesPicturesAboveThePixelLimit) {
    // The second argument caps width x height. 35 x 19 = 665, so a limit of 664 refuses the file
    // and 665 accepts it: the limit itself is allowed.
    const DecodeResult r = decodeJpeg(quartersJpeg(), kWidth * kHeight - 1);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("35x19 is too large"), std::string::npos) << r.error;
    EXPECT_TRUE(decodeJpeg(quartersJpeg(), kWidth * kHeight).ok());
}

REAL_FILES_TEST(JpegDecoder, RealWorldFilesDecodeLikeLibjpeg, "lwo2") {
    for (const char* name : {"lwo2/earthSpherical.jpg", "lwo2/earthCylindric.jpg"}) {
        SCOPED_TRACE(name);
        // Fixture files from the test data folder must match libjpeg's own decode pixel for pixel.
        expectSameAsLibjpeg(test::readFileBytes(test::fixturesDir() / name));
    }
}

// Red is x * 4 and green is y * 4, with blue fixed at 128. At 64 x 48 these stay at or below 252
// and 188, so no byte wraps.
PixelBlock gradient(std::uint32_t width, std::uint32_t height) {
    PixelBlock p{width, height, {}};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            p.pixels.push_back(packPixel(std::uint8_t(x * 4), std::uint8_t(y * 4), std::uint8_t(128)));
    return p;
}

TEST(JpegEncoder, WritesBaselineJpegThatDecodesCloseToThePicture) {
    const PixelBlock picture = gradient(64, 48);
    const Bytes file = encodeJpeg(picture, 95);
    ASSERT_GT(file.size(), 4u);
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xD8);
    bool baselineFrame = false;  // SOF0 marker
    // Looks for the FF C0 byte pair anywhere in the file.
    for (std::size_t i = 0; i + 1 < file.size(); ++i) baselineFrame |= file[i] == 0xFF && file[i + 1] == 0xC0;
    EXPECT_TRUE(baselineFrame);

    const DecodeResult r = decodeJpeg(file);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.picture.width, 64u);
    ASSERT_EQ(r.picture.height, 48u);
    // Shifts 0, 8 and 16 take blue, green and red; alpha is not compared. Each channel may differ
    // by 8 after lossy coding at quality 95.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            ASSERT_NEAR(int(r.picture.pixels[i] >> shift & 0xFF), int(picture.pixels[i] >> shift & 0xFF), 8)
                << "pixel " << i;
}

TEST(JpegEncoder, QualityChangesTheSizeAndEmptyPicturesGiveNothing) {
    const PixelBlock picture = gradient(64, 48);
    // A lower quality must give a smaller file for the same picture.
    EXPECT_GT(encodeJpeg(picture, 95).size(), encodeJpeg(picture, 10).size());
    EXPECT_TRUE(encodeJpeg(PixelBlock{}, 50).empty());
    // A picture claiming 4 x 4 but holding no pixels must give no bytes at all.
    EXPECT_TRUE(encodeJpeg(PixelBlock{4, 4, {}}, 50).empty()) << "fewer pixels than its size";
}

TEST(JpegEncoder, WritesFilesAndLeavesNothingBehindOnFailure) {
    test::TempDir dir;
    const PixelBlock picture = gradient(16, 16);
    // The round trip goes through a real file on disk, read back whole.
    ASSERT_TRUE(writeJpegFile(dir / "shot.jpg", picture, 50));
    const DecodeResult r = decodeJpeg(test::readFileBytes(dir / "shot.jpg"));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.picture.width, 16u);

    // A parent folder that does not exist makes writing fail.
    EXPECT_FALSE(writeJpegFile(dir / "missing" / "shot.jpg", picture, 50));
    EXPECT_FALSE(writeJpegFile(dir / "empty.jpg", PixelBlock{}, 50));
    // A refused empty picture must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.jpg"));
    EXPECT_FALSE(writeJpegFile(dir.path(), picture, 50)) << "a folder is no file";
    // The failed write must not have removed or replaced the folder.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

}  // namespace
}  // namespace kelmar
