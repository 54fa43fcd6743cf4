#pragma once
// Pictures drawn from formulas, so that the project needs no media from
// elsewhere: the painting helpers every segment uses, and the pictures more
// than one part of the show shows.

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <string_view>
#include <vector>

#include "gfx/image/PixelBlock.h"

namespace kelmar::production {

constexpr double kPi = std::numbers::pi;

// 0..1 to 0..255, clamped.
constexpr std::uint8_t pixelChannel(double v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

// A width x height picture whose every pixel is shade(x, y, r, g, b) with x
// and y in [0, 1) from the top-left corner and r, g, b in [0, 1].
template <class Shade>
PixelBlock paint(std::uint32_t width, std::uint32_t height, Shade shade) {
    PixelBlock p{width, height, std::vector<std::uint32_t>(std::size_t{width} * height)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0;
            shade(static_cast<double>(x) / width, static_cast<double>(y) / height, r, g, b);
            p.pixels[std::size_t{y} * width + x] = packPixel(pixelChannel(r), pixelChannel(g), pixelChannel(b));
        }
    }
    return p;
}

// Smooth value noise in [0, 1] over the unit square that tiles: the value at
// (x + 1, y) and (x, y + 1) is the value at (x, y). `cells` lattice cells
// across; the same seed gives the same pattern.
double tileableNoise(double x, double y, int cells, std::uint32_t seed = 0);
// Octaves of tileableNoise, each twice as fine and half as strong, in [0, 1]:
// clouds, rock, grass and water start here.
double fractalNoise(double x, double y, int cells, int octaves, std::uint32_t seed = 0);

// Text in the pixel font, centred across the picture, its top at row y.
void centredText(PixelBlock& picture, std::string_view text, int y, int scale, std::uint32_t color);

PixelBlock loadingPicture();  // shown while the show loads

}  // namespace kelmar::production
