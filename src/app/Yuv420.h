#pragma once
// Frames for the video encoder in the form it encodes: 8-bit Y'CbCr 4:2:0
// with the BT.709 coefficients in the limited range (black 16, white 235),
// the Y, Cb and Cr planes one after the other. Made here, a frame goes down
// the pipe in 1.5 bytes a pixel instead of 4 and ffmpeg has no conversion
// left to do before encoding.

#include <cstdint>
#include <vector>

#include "gfx/image/PixelBlock.h"

namespace kelmar {

// The planes of `frame` (even width and height) into `planes`, resized to
// width x height x 3 / 2 bytes. Each chroma sample is worked out from the
// mean of its 2 x 2 pixels.
void toYuv420(const PixelBlock& frame, std::vector<std::uint8_t>& planes);

}  // namespace kelmar
