/*
 * Painting helpers shared by the segments: centred pixel-font lettering, smooth value noise that
 * tiles, its fractal sum, and the loading picture, which is a painted gradient with two lines of
 * text. tileableNoise hashes the four lattice corners around a point, wrapping them at the period,
 * and blends them with a smooth fade; fractalNoise averages octaves of it.
 */
#include "Pictures.h"

#include <algorithm>
#include <cmath>

#include "PixelFont.h"

namespace kelmar::production {

void centredText(PixelBlock& p, std::string_view text, int y, int scale, std::uint32_t color) {
    // Integer halving of the spare width; text wider than the picture gets a negative x.
    drawText(p, text, (static_cast<int>(p.width) - textWidth(text, scale)) / 2, y, scale, color);
}

namespace {

// A well-mixed 32-bit hash of a lattice point.
std::uint32_t latticeHash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^
                      seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

}  // namespace

double tileableNoise(double x, double y, int cells, std::uint32_t seed) {
    cells = std::max(cells, 1);
    const double fx = x * cells, fy = y * cells;
    const double x0 = std::floor(fx), y0 = std::floor(fy);
    auto corner = [&](double cx, double cy) {
        // Lattice points wrap at the period, which is what makes it tile.
        const int ix = static_cast<int>(std::fmod(std::fmod(cx, cells) + cells, cells));
        const int iy = static_cast<int>(std::fmod(std::fmod(cy, cells) + cells, cells));
        // Dividing by 2^32 - 1 maps the hash onto [0, 1], both ends included.
        return latticeHash(ix, iy, seed) / 4294967295.0;
    };
    auto fade = [](double t) { return t * t * (3.0 - 2.0 * t); };
    const double tx = fade(fx - x0), ty = fade(fy - y0);
    const double top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * tx;
    const double bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

double fractalNoise(double x, double y, int cells, int octaves, std::uint32_t seed) {
    double sum = 0.0, weight = 1.0, total = 0.0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles the cells and takes the next seed; dividing by the summed weights (1
        // + 0.5 + 0.25 for three octaves) keeps the result in [0, 1], and zero octaves give 0.
        sum += weight * tileableNoise(x, y, cells << o, seed + static_cast<std::uint32_t>(o));
        total += weight;
        weight *= 0.5;
    }
    return total > 0.0 ? sum / total : 0.0;
}

PixelBlock loadingPicture() {
    PixelBlock p = paint(640, 480, [](double x, double y, double& r, double& g, double& b) {
        r = 0.02 + 0.05 * y;
        g = 0.03 + 0.08 * y;
        b = 0.10 + 0.25 * y + 0.05 * std::sin(x * kPi);
    });
    centredText(p, "KELMAR", 150, 10, packPixel(200, 210, 255));
    centredText(p, "LOADING", 300, 3, packPixel(140, 150, 190));
    return p;
}

}  // namespace kelmar::production
