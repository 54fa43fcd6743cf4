/*
 * Keeps up to two card objects for an anti-aliased back buffer: a single-sample texture at the
 * drawn size and a single-sample renderbuffer at the picture's size. `create` decides which ones
 * are needed from the anti-aliasing settings. `picture` copies the back buffer into the texture,
 * which resolves its samples, and then reduces the texture into the renderbuffer; `release`
 * deletes both objects. When neither object exists, the back buffer binding is handed back
 * unchanged.
 */
#include "platform/gpu/ResolvedPicture.h"

namespace kelmar::gpu {

bool ResolvedPicture::create(Renderer& renderer, const AntiAliasing& antiAliasing, std::uint32_t width,
                             std::uint32_t height) {
    antiAliasing_ = antiAliasing;
    width_ = width;
    height_ = height;
    // The texture is `factor` times the picture in each direction. For example, supersample 2 for
    // a 640x480 picture gives a 1280x960 texture and a 640x480 renderbuffer.
    const std::uint32_t factor = antiAliasing.supersample;
    // The reduction samples a texture, so a supersampled picture is copied
    // into one even when it has one sample a pixel already.
    if (antiAliasing.samples > 1 || factor > 1) {
        singleSampled_ = renderer.createTexture(width * factor, height * factor, 1, Format::A8R8G8B8, false);
        // When the renderbuffer below is refused, the texture made here stays held until
        // `release`.
        if (!singleSampled_) return false;
    }
    if (factor > 1) {
        reduced_ = renderer.createRenderbuffer(false, width, height);
        if (!reduced_) return false;
    }
    return true;
}

void ResolvedPicture::release(Renderer& renderer) {
    if (singleSampled_) renderer.deleteTexture(singleSampled_);
    if (reduced_) renderer.deleteRenderbuffer(reduced_);
    // Zeroing the names makes a second `release` do nothing and keeps the accessors from using
    // deleted names.
    singleSampled_ = reduced_ = 0;
}

Renderer::TargetBinding ResolvedPicture::singleSampled(Renderer& renderer, const Renderer::TargetBinding& backBuffer) {
    if (!singleSampled_) return backBuffer;
    // The copy takes its size from the back buffer binding, not from width_ * supersample.
    const Renderer::TargetBinding copy = Renderer::targetOf(singleSampled_, 0, backBuffer.width, backBuffer.height);
    renderer.copy(backBuffer, copy);
    return copy;
}

Renderer::TargetBinding ResolvedPicture::picture(Renderer& renderer, const Renderer::TargetBinding& backBuffer) {
    if (!reduced_) return singleSampled(renderer, backBuffer);
    Renderer::TargetBinding reduced;
    reduced.glColorRenderbuffer = reduced_;
    reduced.width = width_;
    reduced.height = height_;
    // The result of `reduce` is not checked: the reduced binding is returned even when the
    // downsampler could not draw.
    renderer.reduce(singleSampled(renderer, backBuffer), reduced, antiAliasing_.supersample);
    return reduced;
}

}  // namespace kelmar::gpu
