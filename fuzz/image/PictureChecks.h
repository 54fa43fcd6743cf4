#pragma once
// What every decoder promises for any input, checked on each fuzz run.

#include <cstdlib>

#include "gfx/image/PixelBlock.h"

namespace kelmar::fuzz {

// Small enough that one run of a huge claimed size stays quick.
constexpr std::size_t kMaxFuzzPixels = std::size_t{1} << 20;

inline void checkDecodeResult(const DecodeResult& result) {
    if (!result.ok()) {
        if (!result.picture.pixels.empty()) std::abort();
        return;
    }
    const PixelBlock& p = result.picture;
    if (p.pixels.size() != std::size_t{p.width} * p.height || p.pixels.size() > kMaxFuzzPixels) std::abort();
    for (const std::uint32_t pixel : p.pixels)
        if (pixel >> 24 != 0xFF) std::abort();
}

}  // namespace kelmar::fuzz
