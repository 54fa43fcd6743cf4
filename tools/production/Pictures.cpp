#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "PixelFont.h"

namespace kelmar::production {

namespace {

constexpr double kPi = std::numbers::pi;

std::uint8_t channel(double v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

template <class Shade>
PixelBlock paint(std::uint32_t width, std::uint32_t height, Shade shade) {
    PixelBlock p{width, height, std::vector<std::uint32_t>(std::size_t{width} * height)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0;
            shade(static_cast<double>(x) / width, static_cast<double>(y) / height, r, g, b);
            p.pixels[std::size_t{y} * width + x] = packPixel(channel(r), channel(g), channel(b));
        }
    }
    return p;
}

void centredText(PixelBlock& p, std::string_view text, int y, int scale, std::uint32_t color) {
    drawText(p, text, (static_cast<int>(p.width) - textWidth(text, scale)) / 2, y, scale, color);
}

}  // namespace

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

PixelBlock titlePicture() {
    PixelBlock p = paint(512, 256, [](double x, double y, double& r, double& g, double& b) {
        const double glow = std::exp(-std::pow((y - 0.5) * 4.0, 2.0)) * (0.6 + 0.4 * std::sin(x * kPi));
        r = 0.25 * glow;
        g = 0.10 * glow;
        b = 0.45 * glow;
    });
    centredText(p, "KELMAR", 93, 12, packPixel(255, 230, 160));
    return p;
}

PixelBlock plasmaPicture() {
    return paint(512, 512, [](double x, double y, double& r, double& g, double& b) {
        const double v = std::sin(x * 10.0) + std::sin(y * 8.0 + x * 3.0) +
                         std::sin(std::hypot(x - 0.5, y - 0.5) * 18.0);
        r = 0.5 + 0.5 * std::sin(v * kPi * 0.5);
        g = 0.5 + 0.5 * std::sin(v * kPi * 0.5 + 2.1);
        b = 0.5 + 0.5 * std::sin(v * kPi * 0.5 + 4.2);
    });
}

PixelBlock ringsPicture() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        // Distance on a torus so the picture tiles seamlessly.
        const double dx = std::min(x, 1.0 - x);
        const double dy = std::min(y, 1.0 - y);
        const double d = std::hypot(dx, dy);
        const double ring = 0.5 + 0.5 * std::cos(d * kPi * 16.0);
        r = 0.1 + 0.7 * ring;
        g = 0.3 * ring;
        b = 0.4 + 0.5 * (1.0 - ring);
    });
}

PixelBlock gridPicture() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        const bool line = std::fmod(x * 8.0, 1.0) < 0.08 || std::fmod(y * 8.0, 1.0) < 0.08;
        const double v = line ? 0.85 : 0.05;
        r = v;
        g = v * 0.9;
        b = v * 0.7;
    });
}

PixelBlock emblemPicture() {
    return paint(128, 128, [](double x, double y, double& r, double& g, double& b) {
        const double d = std::hypot(x - 0.5, y - 0.5);
        const double a = std::atan2(y - 0.5, x - 0.5);
        const double petals = 0.5 + 0.5 * std::cos(a * 6.0);
        const double inside = d < 0.25 + 0.15 * petals ? 1.0 : 0.0;
        r = inside * (0.9 - d);
        g = inside * (0.6 + 0.3 * petals) * (1.0 - d);
        b = inside * 0.2;
    });
}

PixelBlock creditsPicture() {
    PixelBlock p = paint(640, 480, [](double, double y, double& r, double& g, double& b) {
        r = 0.02;
        g = 0.02 + 0.03 * y;
        b = 0.05 + 0.05 * y;
    });
    centredText(p, "KELMAR", 120, 8, packPixel(230, 230, 255));
    centredText(p, "A REAL-TIME DEMO ENGINE", 220, 3, packPixel(180, 180, 220));
    centredText(p, "MADE WITH OUR OWN TOOLS", 270, 3, packPixel(150, 150, 200));
    centredText(p, "THANKS FOR WATCHING!", 340, 4, packPixel(255, 210, 140));
    return p;
}

}  // namespace kelmar::production
