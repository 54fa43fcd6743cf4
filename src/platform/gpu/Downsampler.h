#pragma once
// Reduces a picture drawn at 2 or 3 times the size to its size: each pixel
// becomes the mean light of the factor x factor pixels drawn for it (a box
// filter over the pixel's area). The mean is taken in linear light, not on
// the stored sRGB values, so an edge half covered by white on black is half
// as bright as white (188), not the darker 128 that averaging the stored
// values gives, and thin bright lines keep their brightness. A flat area
// keeps its exact value. Only the renderer uses it.

#include <cstdint>
#include <map>

namespace kelmar::gpu {

class Downsampler {
public:
    Downsampler();
    ~Downsampler();
    Downsampler(const Downsampler&) = delete;
    Downsampler& operator=(const Downsampler&) = delete;

    // Draws the reduction of the texture bound to `unit` over the whole
    // viewport of the framebuffer bound for drawing, leaving its program and
    // vertex array bound. False when the shader cannot be built.
    bool draw(std::uint32_t factor, std::uint32_t unit);

private:
    std::uint32_t programFor(std::uint32_t factor);

    std::uint32_t vertexArray_ = 0;
    std::map<std::uint32_t, std::uint32_t> programs_;  // by factor; 0 when it failed
};

}  // namespace kelmar::gpu
