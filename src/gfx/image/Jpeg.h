#pragma once
// JPEG through libjpeg (6.2 API): decoding whole files from memory and
// writing pictures as baseline JPEG.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "gfx/image/PixelBlock.h"

namespace kelmar {

// Any JPEG libjpeg reads, greyscale included, comes out as opaque RGB. A file
// the library rejects, data that ends before the picture does, or a picture
// larger than maxPixels gives an error instead; the process always goes on.
DecodeResult decodeJpeg(std::span<const std::uint8_t> file, std::size_t maxPixels = kMaxPicturePixels);

// Baseline JPEG of the picture at the given quality (1..100); empty when
// the picture cannot be encoded (no pixels).
std::vector<std::uint8_t> encodeJpeg(const PixelBlock& picture, int quality);

// Writes encodeJpeg's result to `file`; on any failure nothing is left behind.
bool writeJpegFile(const std::filesystem::path& file, const PixelBlock& picture, int quality);

}  // namespace kelmar
