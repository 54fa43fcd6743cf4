#pragma once
// What an anti-aliased back buffer becomes before it is shown or read: its
// samples resolved into one colour a pixel and, when it is supersampled,
// reduced to the picture's size. Without anti-aliasing it holds nothing and
// the back buffer is read as it stands, so such pictures are exactly what
// they were before anti-aliasing existed.

#include <cstdint>

#include "platform/gpu/Driver.h"
#include "platform/gpu/Renderer.h"

namespace kelmar::gpu {

class ResolvedPicture {
public:
    // Storage for a back buffer drawn with `antiAliasing` for a picture of
    // width x height. False when the card refuses it.
    bool create(Renderer& renderer, const AntiAliasing& antiAliasing, std::uint32_t width, std::uint32_t height);
    void release(Renderer& renderer);

    // The back buffer with one sample a pixel, at the size it is drawn.
    Renderer::TargetBinding singleSampled(Renderer& renderer, const Renderer::TargetBinding& backBuffer);
    // The back buffer at the picture's size, as it is shown and read.
    Renderer::TargetBinding picture(Renderer& renderer, const Renderer::TargetBinding& backBuffer);

private:
    AntiAliasing antiAliasing_;
    std::uint32_t width_ = 0, height_ = 0;
    std::uint32_t singleSampled_ = 0;  // texture of the drawn size
    std::uint32_t reduced_ = 0;        // renderbuffer of the picture's size
};

}  // namespace kelmar::gpu
