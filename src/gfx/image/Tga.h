#pragma once
// Run-length-encoded 24-bit true-colour TGA (image type 10): the only TGA
// kind the engine reads, and a writer of the same kind for generated media.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/image/PixelBlock.h"

namespace kelmar {

// Refuses every other image type or depth, a picture larger than maxPixels,
// and pixel data that ends before the last row is complete. A packet running
// past the end of its row is cut off there: rows never share a packet.
DecodeResult decodeTga(std::span<const std::uint8_t> file, std::size_t maxPixels = kMaxPicturePixels);

// A type-10, 24-bit file with the bottom row first (alpha is dropped); both
// sides must fit the format's 16 bits.
std::vector<std::uint8_t> encodeTga(const PixelBlock& picture);

}  // namespace kelmar
