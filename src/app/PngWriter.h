#pragma once
// Captured frames are saved as PNG: lossless, so two captures of the same
// show can be compared byte for byte.

#include <filesystem>

#include "gfx/image/PixelBlock.h"

namespace kelmar {

// 8-bit RGB; false (and nothing left behind) on failure.
bool writePngFile(const std::filesystem::path& file, const PixelBlock& picture);

}  // namespace kelmar
