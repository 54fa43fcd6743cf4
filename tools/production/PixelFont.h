#pragma once
// A 5x7 pixel font for the capitals, digits and a little punctuation, enough
// to letter the generated pictures.

#include <cstdint>
#include <string>
#include <string_view>

#include "gfx/image/PixelBlock.h"

namespace kelmar::production {

// Draws `text` with its top-left corner at (x, y), each font pixel a
// `scale` x `scale` square of `color`; characters outside the font are gaps.
void drawText(PixelBlock& picture, std::string_view text, int x, int y, int scale, std::uint32_t color);
// The width drawText needs for `text`.
int textWidth(std::string_view text, int scale);
// Every character the font draws, in its own order.
std::string pixelFontCharacters();

}  // namespace kelmar::production
