#pragma once
// The two picture kinds the engine reads, told apart by the file name's
// extension alone, and the decoder for each.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "gfx/image/PixelBlock.h"

namespace kelmar {

enum class ImageFormat { Unknown, Jpeg, Tga };

// ".jpg" or ".tga" in any letter case; every other name is Unknown.
ImageFormat imageFormatOf(std::string_view fileName);

// "jpeg", "tga" or "unknown".
std::string_view imageFormatName(ImageFormat format);

// Runs the decoder of `format`; Unknown is refused.
DecodeResult decodeImage(ImageFormat format, std::span<const std::uint8_t> file,
                         std::size_t maxPixels = kMaxPicturePixels);

}  // namespace kelmar
