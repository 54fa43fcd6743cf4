#pragma once
// The production's pictures, drawn from formulas so that the project needs no
// media from elsewhere.

#include "gfx/image/PixelBlock.h"

namespace kelmar::production {

PixelBlock loadingPicture();   // shown while the show loads
PixelBlock titlePicture();     // the name over a dark field, for additive blending
PixelBlock plasmaPicture();    // soft colour waves
PixelBlock ringsPicture();     // concentric rings that tile when scrolled
PixelBlock gridPicture();      // a perspective-free grid, for darkening
PixelBlock emblemPicture();    // a small round emblem (saved as TGA)
PixelBlock creditsPicture();   // the closing card

}  // namespace kelmar::production
