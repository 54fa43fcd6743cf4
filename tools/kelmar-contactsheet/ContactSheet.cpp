/*
 * Builds a contact sheet in three steps. contactSheet first checks the frames and works out the
 * grid from the first frame's proportions and the column count. For each frame it then
 * box-averages the picture down to one tile with shrinkPicture and copies it into its cell. Last
 * it draws the clockText label in the strip under the tile. The functions share no state, and each
 * returns a new PixelBlock.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PixelFont.h"

namespace kelmar::contactsheet {

// The result starts opaque black, so an empty source gives a black block of the requested size.
// Each output pixel averages a source span from x*W/w up to (x+1)*W/w, widened to at least one
// pixel. For example, 480 rows shrunk to 120 gives rows 0 to 4 for y=0. Enlarging 2 rows to 4
// makes y=0 and y=1 both read row 0. The products are 64-bit so large sizes cannot overflow.
PixelBlock shrinkPicture(const PixelBlock& picture, std::uint32_t width, std::uint32_t height) {
    PixelBlock out{width, height, std::vector<std::uint32_t>(std::size_t{width} * height, 0xFF000000u)};
    if (picture.width == 0 || picture.height == 0) return out;
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint32_t y0 = static_cast<std::uint32_t>(std::uint64_t{y} * picture.height / height);
        const std::uint32_t y1 =
            std::max(y0 + 1, static_cast<std::uint32_t>(std::uint64_t{y + 1} * picture.height / height));
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t x0 = static_cast<std::uint32_t>(std::uint64_t{x} * picture.width / width);
            const std::uint32_t x1 =
                std::max(x0 + 1, static_cast<std::uint32_t>(std::uint64_t{x + 1} * picture.width / width));
            std::uint64_t red = 0, green = 0, blue = 0;
            for (std::uint32_t sy = y0; sy < y1; ++sy)
                for (std::uint32_t sx = x0; sx < x1; ++sx) {
                    const std::uint32_t p = picture.at(sx, sy);
                    red += p >> 16 & 0xFF;
                    green += p >> 8 & 0xFF;
                    blue += p & 0xFF;
                }
            // n is the number of source pixels summed, and adding n/2 before dividing rounds
            // halves up. For example, a red sum of 3 over 2 pixels gives (3+1)/2 = 2.
            const std::uint64_t n = std::uint64_t{x1 - x0} * (y1 - y0);
            // Rounded to the nearest value.
            out.pixels[std::size_t{y} * width + x] =
                packPixel(static_cast<std::uint8_t>((red + n / 2) / n), static_cast<std::uint8_t>((green + n / 2) / n),
                          static_cast<std::uint8_t>((blue + n / 2) / n));
        }
    }
    return out;
}

// Zero, negative values and NaN all fail the test and read as 0:00, and fractions are dropped. For
// example, 125.9 gives whole 125 and "2:05".
std::string clockText(float seconds) {
    const long whole = seconds > 0.0f ? static_cast<long>(std::floor(seconds)) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

// With no frames, a zero-width first picture, fewer than one column or a zero tile width, the
// result is an empty block.
PixelBlock contactSheet(const std::vector<SheetFrame>& frames, const SheetLayout& layout) {
    if (frames.empty() || frames.front().picture.width == 0 || layout.columns < 1 || layout.tileWidth == 0)
        return {};
    const PixelBlock& first = frames.front().picture;
    const std::uint32_t tileWidth = layout.tileWidth;
    // Every tile takes the first frame's proportions, so later frames of another shape are
    // stretched into it. For example, 640x480 at tile width 256 gives 192.
    const std::uint32_t tileHeight =
        std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::uint64_t{tileWidth} * first.height / first.width));
    // The column count is capped by the number of frames, so 2 frames with 6 columns make a sheet
    // 8 + 2*(256+8) = 536 wide. The row count rounds up.
    const auto columns = static_cast<std::uint32_t>(std::min<std::size_t>(layout.columns, frames.size()));
    const auto rows = static_cast<std::uint32_t>((frames.size() + columns - 1) / columns);
    const std::uint32_t cellWidth = tileWidth + kSheetGap, cellHeight = tileHeight + kLabelHeight + kSheetGap;

    PixelBlock sheet{kSheetGap + columns * cellWidth, kSheetGap + rows * cellHeight, {}};
    sheet.pixels.assign(std::size_t{sheet.width} * sheet.height, kSheetBackground);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::uint32_t left = kSheetGap + static_cast<std::uint32_t>(i % columns) * cellWidth;
        const std::uint32_t top = kSheetGap + static_cast<std::uint32_t>(i / columns) * cellHeight;
        const PixelBlock tile = shrinkPicture(frames[i].picture, tileWidth, tileHeight);
        // Copies the tile row by row into its cell; this relies on shrinkPicture returning exactly
        // tileWidth x tileHeight pixels.
        for (std::uint32_t y = 0; y < tileHeight; ++y)
            std::copy_n(tile.pixels.begin() + std::size_t{y} * tileWidth, tileWidth,
                        sheet.pixels.begin() + std::size_t{top + y} * sheet.width + left);
        // The label's 7-pixel-high letters at scale 2, centred in its strip.
        production::drawText(sheet, clockText(frames[i].seconds), static_cast<int>(left),
                             static_cast<int>(top + tileHeight + (kLabelHeight - 14) / 2), 2, kLabelColour);
    }
    return sheet;
}

}  // namespace kelmar::contactsheet
