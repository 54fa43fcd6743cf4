#pragma once
// Captured frames are saved as PNG: lossless, so two captures of the same
// show can be compared byte for byte.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "gfx/image/PixelBlock.h"

namespace kelmar {

// 8-bit RGB, compressed for speed rather than size (a long capture writes
// thousands of frames); empty on failure. The same picture always gives
// the same bytes.
std::vector<std::uint8_t> encodePng(const PixelBlock& picture);
// The same bytes, made by libpng and zlib themselves (several times slower):
// what encodePng falls back on and is checked against.
std::vector<std::uint8_t> encodePngWithLibpng(const PixelBlock& picture);

// `bytes` as the whole of `file`; false (and nothing left behind) on failure.
bool writeWholeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

}  // namespace kelmar
