// The renderer's side of the device's resources: the card's storage of
// textures, buffers and render buffers, the framebuffers that draw into them,
// and pixels moved between them and memory.
#include "platform/gpu/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "platform/gpu/Letterbox.h"
#include "platform/gpu/Surface.h"
#include "platform/gpu/Texture.h"

namespace kelmar::gpu {

namespace {

// Uploads, read-backs and reductions use their own texture unit, so the units
// bound for drawing stay as they are.
constexpr GLuint kTransferUnit = 15;

// Makes the transfer unit the active texture unit and binds `texture` to it. The active unit is
// still the transfer unit when this returns.
void bindForTransfer(GLuint texture) {
    glActiveTexture(GL_TEXTURE0 + kTransferUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Only a usage hint to the driver; the buffer holds the same bytes either way.
GLenum bufferUsage(bool dynamic) { return dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW; }

}  // namespace

// ---------------------------------------------------------------- targets

bool Renderer::FramebufferKey::operator<(const FramebufferKey& o) const {
    // Orders keys by their four names in turn. Size and hasStencil are not part of the key, so
    // bindings that differ only in those share one framebuffer.
    return std::tie(texture, level, colorRenderbuffer, depthRenderbuffer) <
           std::tie(o.texture, o.level, o.colorRenderbuffer, o.depthRenderbuffer);
}

// A texture-level colour surface takes the texture's name, level and level size. Any other colour
// surface supplies its renderbuffer and size. A null colour leaves the colour names and the size
// at 0, and a null depth leaves no depth renderbuffer.
Renderer::TargetBinding Renderer::targetOf(const Surface* color, const Surface* depth) {
    TargetBinding b;
    if (color) {
        if (color->kind() == Surface::Kind::TextureLevel) {
            b = targetOf(*color->container(), color->level());
        } else {
            b.glColorRenderbuffer = color->glRenderbuffer_;
            b.width = color->desc().width;
            b.height = color->desc().height;
        }
    }
    if (depth) {
        b.glDepthRenderbuffer = depth->glRenderbuffer_;
        // Stencil is recorded from the depth format's stencil bit count, so a format with no
        // stencil bits gives false.
        b.hasStencil = formatStencilBits(depth->desc().format) > 0;
    }
    return b;
}

Renderer::TargetBinding Renderer::targetOf(const Texture& texture, std::uint32_t level) {
    SurfaceDesc desc;
    // The size comes from the texture's own description of that level.
    texture.getLevelDesc(level, desc);
    return targetOf(texture.glTexture_, level, desc.width, desc.height);
}

Renderer::TargetBinding Renderer::targetOf(std::uint32_t glTexture, std::uint32_t level, std::uint32_t width,
                                           std::uint32_t height) {
    TargetBinding b;
    b.glTexture = glTexture;
    b.level = level;
    b.width = width;
    b.height = height;
    return b;
}

// Only a size: both attachment names stay 0, which bindForCopy treats as the default framebuffer.
Renderer::TargetBinding Renderer::window(std::uint32_t width, std::uint32_t height) {
    TargetBinding b;
    b.width = width;
    b.height = height;
    return b;
}

void Renderer::setTarget(const TargetBinding& target) {
    // The target is remembered so createTexture can put it back after clearing new render targets.
    target_ = target;
    bindFramebuffer(target);
}

void Renderer::bindFramebuffer(const TargetBinding& target) {
    // Framebuffers are cached by their attachment names and made on first use. A new one is
    // already bound by its creation, and boundFramebuffer_ is set so that no second bind follows.
    const FramebufferKey key{target.glTexture, target.level, target.glColorRenderbuffer, target.glDepthRenderbuffer};
    GLuint fbo = 0;
    auto it = framebuffers_.find(key);
    if (it != framebuffers_.end()) {
        fbo = it->second;
    } else {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (target.glTexture)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.glTexture,
                                   static_cast<GLint>(target.level));
        else
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.glColorRenderbuffer);
        if (target.glDepthRenderbuffer)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      target.glDepthRenderbuffer);
        // An incomplete framebuffer is only reported; it is still cached and bound, and later
        // draws into it fail in GL.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            std::fprintf(stderr, "gpu: render target %ux%u cannot be drawn into\n", target.width, target.height);
        framebuffers_[key] = fbo;
        boundFramebuffer_ = fbo;
    }
    // boundFramebuffer_ holds 0xFFFFFFFF when the binding is unknown, which forces a real bind
    // here.
    if (boundFramebuffer_ != fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        boundFramebuffer_ = fbo;
    }
}

// Deletes every cached framebuffer that uses the texture or renderbuffer, so a name GL hands out
// again for new storage never meets a framebuffer built on the old one. A zero argument matches
// nothing.
void Renderer::forgetAttachment(std::uint32_t glTexture, std::uint32_t glRenderbuffer) {
    for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
        const FramebufferKey& k = it->first;
        const bool uses = (glTexture && k.texture == glTexture) ||
                          (glRenderbuffer && (k.colorRenderbuffer == glRenderbuffer || k.depthRenderbuffer == glRenderbuffer));
        if (uses) {
            // The bound framebuffer is about to be deleted, so the binding becomes unknown and the
            // next bind is sent.
            if (boundFramebuffer_ == it->second) boundFramebuffer_ = 0xFFFFFFFF;
            glDeleteFramebuffers(1, &it->second);
            // erase returns the next element, so the loop goes on without using an invalidated
            // iterator.
            it = framebuffers_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------- storage

std::uint32_t Renderer::createTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Format format,
                                      bool renderTarget) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    bindForTransfer(texture);
    std::uint32_t w = width, h = height;
    // Every level is allocated with no data, each side halved and never below 1. For example,
    // 100x30 with 4 levels gives 100x30, 50x15, 25x7 and 12x3.
    for (std::uint32_t l = 0; l < levels; ++l) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), GL_RGBA8, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
                     GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Sampling is limited to the levels allocated: 4 levels allow levels 0 to 3.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    // Formats without alpha read as opaque.
    if (format == Format::X8R8G8B8) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    // Each level is cleared through its own framebuffer. These framebuffers stay cached until
    // deleteTexture forgets them.
    if (renderTarget) {
        // A new target starts black, as the first frame expects.
        w = width;
        h = height;
        for (std::uint32_t l = 0; l < levels; ++l) {
            bindFramebuffer(targetOf(texture, l, w, h));
            // Clears obey the scissor box and colour mask, so both are opened to reach every pixel
            // and channel.
            glDisable(GL_SCISSOR_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
        // The clears changed the masks and the framebuffer drawn into.
        fixed_.valid = false;
        bindFramebuffer(target_);
    }
    // Any error flag raised since it was last read counts as a refusal. The texture and the
    // framebuffers its clears made are then deleted, and 0 is returned.
    if (glGetError() != GL_NO_ERROR) {
        deleteTexture(texture);
        return 0;
    }
    return texture;
}

void Renderer::uploadTextureLevel(std::uint32_t texture, std::uint32_t level, std::uint32_t width,
                                  std::uint32_t height, const void* pixels) {
    bindForTransfer(texture);
    // Replaces the whole level from (0, 0). GL_BGRA with 8_8_8_8_REV reads each pixel as one
    // 32-bit word with alpha in the top byte, the A8R8G8B8 layout.
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(width),
                    static_cast<GLsizei>(height), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
}

void Renderer::deleteTexture(std::uint32_t texture) {
    // Cached framebuffers are dropped before the name is freed for reuse.
    forgetAttachment(texture, 0);
    glDeleteTextures(1, &texture);
}

std::uint32_t Renderer::createBuffer(std::size_t bytes, const void* data, bool dynamic) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    // Uploads go through the copy target, which no vertex array remembers.
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    // A null `data` allocates `bytes` bytes without filling them. An error leaves no buffer and
    // returns 0.
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(bytes), data, bufferUsage(dynamic));
    if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

void Renderer::uploadBuffer(std::uint32_t buffer, std::size_t offset, std::size_t bytes, const void* data,
                            bool replaceAll, bool dynamic) {
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    // Replacing everything gives the buffer fresh storage and ignores `offset`. Otherwise the
    // bytes are written in place and must fit within the buffer's current size.
    if (replaceAll)
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(bytes), data, bufferUsage(dynamic));
    else
        glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
}

void Renderer::deleteBuffer(std::uint32_t buffer) {
    // GL unbinds a deleted buffer and may give its name to a new one, which
    // must then be bound afresh.
    if (attributes_.buffer == buffer) attributes_ = {};
    if (boundIndexBuffer_ == buffer) boundIndexBuffer_ = 0;
    glDeleteBuffers(1, &buffer);
}

std::uint32_t Renderer::createRenderbuffer(bool depthStencil, std::uint32_t width, std::uint32_t height,
                                          std::uint32_t samples) {
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // Both kinds use fixed formats; the caller's surface format is not consulted here.
    const GLenum format = depthStencil ? GL_DEPTH24_STENCIL8 : GL_RGBA8;
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples), format,
                                         static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    // The storage call raises the error flag when the card refuses the size or sample count, and
    // the name is then freed.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteRenderbuffers(1, &renderbuffer);
        return 0;
    }
    return renderbuffer;
}

std::uint32_t Renderer::renderbufferSamples(std::uint32_t renderbuffer) {
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    GLint samples = 0;
    // A single-sampled buffer reports 0 samples, which is returned as 1. A request for 4 may also
    // come back as 8.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    return static_cast<std::uint32_t>(std::max(samples, 1));
}

void Renderer::deleteRenderbuffer(std::uint32_t renderbuffer) {
    // Framebuffers built on the renderbuffer are deleted first, so a reused name cannot bind stale
    // attachments.
    forgetAttachment(0, renderbuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
}

// ---------------------------------------------------------------- pixels

void Renderer::readPixels(const TargetBinding& target, int x, int y, int width, int height, void* out, int pitch) {
    // The target's framebuffer is bound to both the read and draw points, and glReadPixels reads
    // from it.
    bindFramebuffer(target);
    auto* bytes = static_cast<std::uint8_t*>(out);
    // Whole-pixel pitches (a picture read into the middle of a wider frame)
    // go in one call; the rows of any other pitch one by one.
    if (pitch % 4 == 0 && pitch >= width * 4) {
        // The row length is counted in pixels. For example, width 320 with pitch 2560 gives a row
        // length of 640, so each row lands 2560 bytes after the last.
        glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
        glReadPixels(x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bytes);
        // Resetting the row length to 0 makes later reads pack their rows tightly again.
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        return;
    }
    // A pitch that is not whole pixels, such as 1282, is read one row at a time to bytes + row *
    // pitch.
    for (int row = 0; row < height; ++row)
        glReadPixels(x, y + row, width, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bytes + row * pitch);
}

void Renderer::bindForCopy(const TargetBinding& source, const TargetBinding& destination) {
    // Both names 0 means the window, which is framebuffer 0 and is never looked up in the cache.
    const bool toWindow = !destination.glTexture && !destination.glColorRenderbuffer;
    GLuint drawFbo = 0;
    if (!toWindow) {
        // The destination's framebuffer is looked up, and made if new, before the source's. Its id
        // is taken before the source's bind replaces boundFramebuffer_.
        bindFramebuffer(destination);
        drawFbo = boundFramebuffer_;
    }
    bindFramebuffer(source);
    // bindFramebuffer bound the source to both points, so the draw point is set back to the
    // destination. boundFramebuffer_ then names the source only, which endCopy clears.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, boundFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
    // Copies and their clears write every pixel and channel.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The scissor and colour mask were changed behind the fixed-state record, so the next draw
    // resends it.
    fixed_.valid = false;
}

void Renderer::endCopy() {
    // Framebuffer 0 goes to both the read and draw points, and the tracked binding becomes
    // unknown, so the next bindFramebuffer is always sent.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    boundFramebuffer_ = 0xFFFFFFFF;
}

void Renderer::writePixels(const TargetBinding& target, const void* pixels) {
    // The pixels go up as a texture, which is then copied over the target.
    const std::uint32_t texture = createTexture(target.width, target.height, 1, Format::A8R8G8B8, false);
    if (!texture) return;
    uploadTextureLevel(texture, 0, target.width, target.height, pixels);
    bindForCopy(targetOf(texture, 0, target.width, target.height), target);
    const auto w = static_cast<GLint>(target.width), h = static_cast<GLint>(target.height);
    // The copy is 1:1 in the same orientation, so row order in the target follows the order the
    // rows were uploaded in.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    endCopy();
    // Deleting the texture also deletes the framebuffer made for it by bindForCopy.
    deleteTexture(texture);
}

void Renderer::copy(const TargetBinding& source, const TargetBinding& destination) {
    bindForCopy(source, destination);
    const auto w = static_cast<GLint>(source.width), h = static_cast<GLint>(source.height);
    // Both rectangles use the source's size; blitting a multisampled source into a single-sample
    // destination resolves its samples.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    endCopy();
}

bool Renderer::reduce(const TargetBinding& source, const TargetBinding& destination, std::uint32_t factor) {
    // The downsampler is made on the first reduction and kept.
    if (!downsampler_) downsampler_ = std::make_unique<Downsampler>();
    bindFramebuffer(destination);
    // One pass over the whole picture: none of the drawing state applies.
    for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_SCISSOR_TEST}) glDisable(cap);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, static_cast<GLsizei>(destination.width), static_cast<GLsizei>(destination.height));
    // The source texture goes on the transfer unit, whose number the downsampler is given, so the
    // drawing units keep their textures.
    bindForTransfer(source.glTexture);
    const bool drawn = downsampler_->draw(factor, kTransferUnit);
    // The next draw sends its program, vertex array and fixed state again.
    glBindVertexArray(vao_);
    fixed_.valid = false;
    program_ = nullptr;
    keyFormat_ = 0xFFFFFFFF;
    return drawn;
}

void Renderer::blitLetterboxed(const TargetBinding& source, const TargetBinding& destination) {
    const GLint dw = static_cast<GLint>(destination.width), dh = static_cast<GLint>(destination.height);
    // The picture rectangle is the largest centred 4:3 area of the destination. For example,
    // 1280x720 gives 960x720 at x = 160, y = 0.
    const PictureRect picture = letterbox(destination.width, destination.height);
    const GLint x = static_cast<GLint>(picture.x), y = static_cast<GLint>(picture.y);
    const GLint w = static_cast<GLint>(picture.width), h = static_cast<GLint>(picture.height);

    bindForCopy(source, destination);
    // Clearing is needed only when bars show. Scissor is off by then, so the whole destination
    // turns black before the picture covers its part.
    if (x != 0 || y != 0 || w != dw || h != dh) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const GLint sw = static_cast<GLint>(source.width), sh = static_cast<GLint>(source.height);
    // Nearest filtering gives an exact copy at equal sizes; linear filtering smooths any scaling.
    const GLenum filter = (sw == w && sh == h) ? GL_NEAREST : GL_LINEAR;
    // The window's rows run bottom first; targets store theirs top first.
    const bool toWindow = !destination.glTexture && !destination.glColorRenderbuffer;
    if (toWindow)
        glBlitFramebuffer(0, 0, sw, sh, x, y + h, x + w, y, GL_COLOR_BUFFER_BIT, filter);
    else
        glBlitFramebuffer(0, 0, sw, sh, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, filter);
    endCopy();
}

}  // namespace kelmar::gpu
