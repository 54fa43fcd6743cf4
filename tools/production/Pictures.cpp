#include "Pictures.h"

#include <cmath>

#include "PixelFont.h"

namespace kelmar::production {

void centredText(PixelBlock& p, std::string_view text, int y, int scale, std::uint32_t color) {
    drawText(p, text, (static_cast<int>(p.width) - textWidth(text, scale)) / 2, y, scale, color);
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

PixelBlock plasmaPicture() {
    return paint(512, 512, [](double x, double y, double& r, double& g, double& b) {
        const double v = std::sin(x * 10.0) + std::sin(y * 8.0 + x * 3.0) +
                         std::sin(std::hypot(x - 0.5, y - 0.5) * 18.0);
        r = 0.5 + 0.5 * std::sin(v * kPi * 0.5);
        g = 0.5 + 0.5 * std::sin(v * kPi * 0.5 + 2.1);
        b = 0.5 + 0.5 * std::sin(v * kPi * 0.5 + 4.2);
    });
}

}  // namespace kelmar::production
