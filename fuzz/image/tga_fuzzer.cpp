/*
 * Decodes any bytes as TGA, capped at kMaxFuzzPixels, then applies the shared decoder checks.
 */
#include <cstddef>
#include <cstdint>

#include "PictureChecks.h"
#include "gfx/image/Tga.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kelmar::fuzz::checkDecodeResult(kelmar::decodeTga({data, size}, kelmar::fuzz::kMaxFuzzPixels));
    return 0;
}
