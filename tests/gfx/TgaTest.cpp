/*
 * Checks the TGA codec through decodeTga and encodeTga on hand-built byte vectors, using tgaHeader
 * for the 18-byte header and withData to append ID or packet bytes. Decoder tests trace run-length
 * packets into packed 0xAARRGGBB pixels and check row order. They also expect a refusal, with an
 * error substring and no pixels, for other image kinds, short or truncated input and the pixel
 * limit. Encoder tests decode what encodeTga writes and compare it with the source pixels.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/image/Tga.h"

namespace kelmar {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Only the type, the little-endian width and height, and the depth bytes are set, so there is no
// image ID and the origin is bottom row first; width 300 is written as 0x2C then 0x01.
Bytes tgaHeader(std::uint16_t width, std::uint16_t height, std::uint8_t type = 10, std::uint8_t depth = 24) {
    Bytes h(18, 0);
    h[2] = type;
    h[12] = static_cast<std::uint8_t>(width);
    h[13] = static_cast<std::uint8_t>(width >> 8);
    h[14] = static_cast<std::uint8_t>(height);
    h[15] = static_cast<std::uint8_t>(height >> 8);
    h[16] = depth;
    return h;
}

Bytes withData(Bytes header, const Bytes& data) {
    header.insert(header.end(), data.begin(), data.end());
    return header;
}

// A run of 2 (blue 1, green 2, red 3), then a raw packet of (4, 5, 6) and (7, 8, 9).
const Bytes kTwoPackets = {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9};

TEST(TgaDecoder, StoresTheBottomRowFirstAndPacksOpaqueRgb) {
    const DecodeResult r = decodeTga(withData(tgaHeader(2, 2), kTwoPackets));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.picture.width, 2u);
    EXPECT_EQ(r.picture.height, 2u);
    // Pixels come back top row first, so the raw packet, read second, fills the top row;
    // 0xFF060504 is red 6, green 5, blue 4.
    EXPECT_EQ(r.picture.pixels, (std::vector<std::uint32_t>{0xFF060504, 0xFF090807, 0xFF030201, 0xFF030201}));
}

TEST(TgaDecoder, HonoursTheImageIdAndTopRowFirstOrigin) {
    Bytes header = tgaHeader(2, 2);
    header[0] = 3;        // three bytes of image ID before the pixels
    header[17] = 0x20;    // top row stored first
    // The decoder must skip header[0] bytes of ID before the packets, and with the top-row-first
    // flag the run now fills the top row.
    const DecodeResult r = decodeTga(withData(header, withData({'i', 'd', '!'}, kTwoPackets)));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.picture.pixels, (std::vector<std::uint32_t>{0xFF030201, 0xFF030201, 0xFF060504, 0xFF090807}));
}

TEST(TgaDecoder, RefusesOtherKindsAndShortHeaders) {
    const struct {
        const char* what;
        Bytes file;
        const char* error;
    } cases[] = {
        {"uncompressed true colour", withData(tgaHeader(2, 2, 2), kTwoPackets), "image type 2"},
        {"32-bit pixels", withData(tgaHeader(2, 2, 10, 32), kTwoPackets), "pixel depth 32"},
        {"colour-mapped", withData(tgaHeader(2, 2, 9, 8), kTwoPackets), "image type 9"},
        {"header cut short", Bytes(17, 0), "shorter than a TGA header"},
        {"empty file", Bytes{}, "shorter than a TGA header"},
    };
    // Each refusal must name its cause in the error and leave the pixel vector empty.
    for (const auto& c : cases) {
        const DecodeResult r = decodeTga(c.file);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
        EXPECT_TRUE(r.picture.pixels.empty()) << c.what;
    }
}

TEST(TgaDecoder, EveryTruncationIsRefused) {
    const Bytes full = withData(tgaHeader(2, 2), kTwoPackets);
    // The full file is 29 bytes (18 header, 11 data), and every prefix from 0 to 28 bytes must
    // fail, whether it is cut inside the header or inside a packet.
    for (std::size_t size = 0; size < full.size(); ++size) {
        const DecodeResult r = decodeTga(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_FALSE(r.ok()) << "cut at " << size;
    }
}

TEST(TgaDecoder, AHugeHeaderOverATinyFileIsRefusedBeforeAllocating) {
    // A limit of 2^40 pixels admits 65535 x 65535 (about 4.3e9), so the refusal must come from the
    // 11 data bytes running out, reported as "ends early".
    const DecodeResult r = decodeTga(withData(tgaHeader(65535, 65535), kTwoPackets), std::size_t{1} << 40);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("ends early"), std::string::npos) << r.error;
}

TEST(TgaDecoder, RefusesPicturesAboveThePixelLimit) {
    // 2 x 2 = 4 pixels is over the limit of 3, even though the file is complete.
    const DecodeResult r = decodeTga(withData(tgaHeader(2, 2), kTwoPackets), 3);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("2x2 is too large"), std::string::npos) << r.error;
}

TEST(TgaDecoder, APacketRunningPastItsRowIsCutOffThere) {
    // Row by row, bottom first: a run of 3 on a 2-pixel row keeps 2; a raw
    // packet of 3 keeps 2 and its third pixel's bytes are skipped.
    const Bytes data = {0x82, 1, 1, 1, 0x02, 2, 2, 2, 3, 3, 3, 9, 9, 9};
    const DecodeResult r = decodeTga(withData(tgaHeader(2, 2), data));
    ASSERT_TRUE(r.ok()) << r.error;
    // The bottom row comes from run 0x82 (count 3, two kept); the top row comes from raw 0x02
    // (count 3), which keeps 0x020202 and 0x030303, while the 9s are read and dropped.
    EXPECT_EQ(r.picture.pixels, (std::vector<std::uint32_t>{0xFF020202, 0xFF030303, 0xFF010101, 0xFF010101}));
}

TEST(TgaEncoder, RoundTripsRunsRawStretchesAndLongRows) {
    // 300 wide: longer than one packet; runs, single pixels and a lone pixel at the row's end.
    PixelBlock picture{300, 3, {}};
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const bool inRun = (x / 7 + y) % 2 == 0;
            picture.pixels.push_back(inRun ? packPixel(10, 20, static_cast<std::uint8_t>(y))
                                           : packPixel(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x * 3), 7));
        }
    const Bytes file = encodeTga(picture);
    // The bound is 4 bytes a pixel plus the header, which is what one-pixel raw packets would
    // cost, so staying under it needs runs.
    EXPECT_LT(file.size(), 18 + picture.pixels.size() * 3 + picture.pixels.size());
    const DecodeResult r = decodeTga(file);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.picture.width, picture.width);
    EXPECT_EQ(r.picture.height, picture.height);
    EXPECT_EQ(r.picture.pixels, picture.pixels);
}

TEST(TgaEncoder, DropsAlphaSoEveryDecodedPixelIsOpaque) {
    // Alpha 0x00 and 0x80 both decode as 0xFF because only RGB is stored.
    const PixelBlock picture{2, 1, {0x00112233, 0x80445566}};
    const DecodeResult r = decodeTga(encodeTga(picture));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.picture.pixels, (std::vector<std::uint32_t>{0xFF112233, 0xFF445566}));
}

}  // namespace
}  // namespace kelmar
