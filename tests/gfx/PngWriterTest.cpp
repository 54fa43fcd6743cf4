// Captured frames as PNG: our own compression of the frames gives the very
// bytes libpng and zlib give (so captures stay identical to those made
// before it), and the files read back as the pictures written.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "gfx/image/PngReader.h"
#include "gfx/image/PngWriter.h"

namespace kelmar {
namespace {

// Pictures whose filtered rows make zlib take each of its paths: long runs
// and fixed codes, gradients and dynamic codes, codes longer than 15 bits
// that it has to shorten, noise it stores uncompressed, and sizes small
// enough for libpng to shrink its window.
PixelBlock picture(const char* kind, std::uint32_t width, std::uint32_t height) {
    PixelBlock p{width, height, std::vector<std::uint32_t>(std::size_t{width} * height, packPixel(0, 0, 0))};
    std::mt19937 random(7);
    const std::string k = kind;
    if (k == "render") {
        // Shapes on a gradient with some grain, as frames of the show are.
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                const bool disc = std::hypot(x - width / 2.0, y - height / 2.0) < height / 3.0;
                const auto grain = static_cast<std::uint8_t>(random() % 3);
                p.pixels[std::size_t{y} * width + x] =
                    disc ? packPixel(250, static_cast<std::uint8_t>(x / 4 + grain), 40)
                         : packPixel(static_cast<std::uint8_t>(y / 4), 0, static_cast<std::uint8_t>(x / 8 + grain));
            }
    } else if (k == "noise") {
        for (std::uint32_t& v : p.pixels) v = 0xFF000000u | (random() & 0xFFFFFF);
    } else if (k == "skewed") {
        // Filtered bytes drawn with weights 0.6^n: rare values sit deep in
        // the tree, past the 15 bits a code may have. The rows are worked
        // back from the filtered bytes (filter Up: each row adds to the one
        // above).
        std::vector<double> weights;
        for (int n = 0; n < 30; ++n) weights.push_back(std::pow(0.6, n));
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        std::vector<std::uint8_t> above(std::size_t{width} * 3, 0);
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t previous = 0;
            for (std::uint32_t x = 0; x < width; ++x) {
                std::uint8_t rgb[3];
                for (int c = 0; c < 3; ++c) {
                    std::uint8_t delta;
                    do delta = static_cast<std::uint8_t>(pick(random) * 5 + 1);
                    while (delta == previous);
                    previous = delta;
                    rgb[c] = above[x * 3 + c] = static_cast<std::uint8_t>(above[x * 3 + c] + delta);
                }
                p.pixels[std::size_t{y} * width + x] = packPixel(rgb[0], rgb[1], rgb[2]);
            }
        }
    } else if (k == "bars") {
        // A picture between black bars with a border of runs of every length.
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = width / 4; x < width * 3 / 4; ++x)
                p.pixels[std::size_t{y} * width + x] =
                    (x + y) % 97 < (y % 300) ? packPixel(9, 9, 9) : packPixel(static_cast<std::uint8_t>(x), 200, 9);
    }
    return p;
}

TEST(PngWriter, OurCompressionGivesLibpngsBytesAndReadsBack) {
    const struct {
        const char* kind;
        std::uint32_t width, height;
    } cases[] = {
        {"black", 1920, 1080}, {"render", 640, 480}, {"render", 161, 120}, {"bars", 1280, 720},
        {"skewed", 800, 600},  {"noise", 320, 240},  {"render", 40, 30},   {"black", 90, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const PixelBlock p = picture(c.kind, c.width, c.height);
        const std::vector<std::uint8_t> ours = encodePng(p);
        ASSERT_FALSE(ours.empty());
        EXPECT_TRUE(ours == encodePngWithLibpng(p));
        const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "png-writer-test.png";
        ASSERT_TRUE(writeWholeFile(file, ours));
        const PixelBlock back = readPngFile(file);
        std::filesystem::remove(file);
        EXPECT_EQ(back.width, p.width);
        EXPECT_TRUE(back.pixels == p.pixels);
    }
}

}  // namespace
}  // namespace kelmar
