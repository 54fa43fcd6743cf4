#pragma once
// Reading back PNG pictures such as captured frames (any bit depth and
// colour type, transparency dropped).

#include <filesystem>

#include "gfx/image/PixelBlock.h"

namespace kelmar {

// The picture in `file`; empty when it cannot be read as a PNG.
PixelBlock readPngFile(const std::filesystem::path& file);

}  // namespace kelmar
