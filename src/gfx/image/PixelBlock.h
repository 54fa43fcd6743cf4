#pragma once
// The one picture format every decoder produces and every texture upload takes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kelmar {

// width x height values, top row first, each row left to right, no gaps.
// Each value is 0xFF000000 | red << 16 | green << 8 | blue: always opaque.
struct PixelBlock {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t{y} * width + x]; }
};

constexpr std::uint32_t packPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 0xFF000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

// The largest picture a decoder accepts by default (4096 x 4096 pixels, in
// any shape), checked from the header before anything is decoded: a header
// may claim far more than the file could hold, and a texture never needs it.
constexpr std::size_t kMaxPicturePixels = std::size_t{4096} * 4096;

// A decoder's answer: the picture, or why the file was refused.
struct DecodeResult {
    PixelBlock picture;  // empty when refused
    std::string error;   // empty on success

    bool ok() const { return error.empty(); }
    static DecodeResult failure(std::string why) { return {PixelBlock{}, std::move(why)}; }
};

}  // namespace kelmar
