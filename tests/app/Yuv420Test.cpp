// Frames for the video encoder: BT.709 Y'CbCr in the limited range, 4:2:0,
// against values worked out by hand from the standard's formulas.

#include <gtest/gtest.h>

#include "app/Yuv420.h"

namespace kelmar {
namespace {

TEST(Yuv420, ColoursAndTheChromaOfTwoByTwo) {
    // Y = 16 + 219 E'y, Cb = 128 + 224 (B - E'y) / 1.8556, Cr = 128 + 224 (R - E'y) / 1.5748,
    // with E'y = 0.2126 R + 0.7152 G + 0.0722 B.
    const struct {
        const char* what;
        std::uint32_t colour;
        int y, cb, cr;
    } cases[] = {
        {"black", packPixel(0, 0, 0), 16, 128, 128},
        {"white", packPixel(255, 255, 255), 235, 128, 128},
        {"red", packPixel(255, 0, 0), 63, 102, 240},
        {"green", packPixel(0, 255, 0), 173, 42, 26},
        {"blue", packPixel(0, 0, 255), 32, 240, 118},
        {"mid grey", packPixel(128, 128, 128), 126, 128, 128},
    };
    std::vector<std::uint8_t> planes;
    for (const auto& c : cases) {
        toYuv420(PixelBlock{2, 2, std::vector<std::uint32_t>(4, c.colour)}, planes);
        ASSERT_EQ(planes.size(), 6u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(planes[i], c.y) << c.what;
        EXPECT_EQ(planes[4], c.cb) << c.what;
        EXPECT_EQ(planes[5], c.cr) << c.what;
    }

    // A 4 x 2 frame: white and black side by side, then a red block. Luma
    // stays per pixel; each chroma sample is that of the block's mean
    // colour (grey 127.5 has no colour; red alone as above).
    const std::uint32_t w = packPixel(255, 255, 255), k = packPixel(0, 0, 0), r = packPixel(255, 0, 0);
    toYuv420(PixelBlock{4, 2, {w, k, r, r, k, w, r, r}}, planes);
    ASSERT_EQ(planes.size(), 12u);
    EXPECT_EQ((std::vector<int>(planes.begin(), planes.begin() + 8)),
              (std::vector<int>{235, 16, 63, 63, 16, 235, 63, 63}));
    EXPECT_EQ((std::vector<int>(planes.begin() + 8, planes.end())), (std::vector<int>{128, 102, 128, 240}));
}

}  // namespace
}  // namespace kelmar
