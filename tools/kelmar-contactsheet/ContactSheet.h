#pragma once
// A contact sheet: frames of a show shrunk to tiles in a grid, each tile
// labelled underneath with its time in the show (minutes:seconds).

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/image/PixelBlock.h"

namespace kelmar::contactsheet {

struct SheetFrame {
    float seconds = 0.0f;  // where in the show the frame was drawn
    PixelBlock picture;
};

struct SheetLayout {
    int columns = 6;
    std::uint32_t tileWidth = 256;  // tiles keep the first frame's proportions
};

// Spacing around tiles and the height of the label strip under each.
constexpr std::uint32_t kSheetGap = 8;
constexpr std::uint32_t kLabelHeight = 20;
constexpr std::uint32_t kSheetBackground = 0xFF181818u;
constexpr std::uint32_t kLabelColour = 0xFFD0D0D0u;

// `picture` at width x height, each pixel the mean of the source pixels it
// covers (at least one), so thin lines fade rather than vanish or alias.
PixelBlock shrinkPicture(const PixelBlock& picture, std::uint32_t width, std::uint32_t height);

// "m:ss", seconds rounded down.
std::string clockText(float seconds);

// The frames in rows of `layout.columns`, left to right; an empty picture
// for no frames.
PixelBlock contactSheet(const std::vector<SheetFrame>& frames, const SheetLayout& layout);

}  // namespace kelmar::contactsheet
