#pragma once
// The show's title font for the text writer: the pixel font's characters
// drawn large with a soft glow into a font texture, the font script that
// gives their cells, and the script text of a title that writes itself in.

#include <string>
#include <string_view>

#include "MediaFolder.h"
#include "gfx/image/PixelBlock.h"

namespace kelmar::production {

// media/titlefont.tga and media/titlefont.xml.
bool writeTitleFont(MediaFolder& media);

PixelBlock titleFontPicture();
std::string titleFontScript();

// One line of capitals in the title font, centred at height `y` (the screen
// spans about -4.7 ... 4.7), in `colour` ("r,g,b"): it sweeps in from the
// right trailing copies of itself over its first second, stays, and fades
// out over its last. Times in seconds on the layer's axis.
std::string titleEffects(std::string_view text, double start, double end, double y, std::string_view colour);

}  // namespace kelmar::production
