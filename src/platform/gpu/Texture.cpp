/*
 * Keeps each mip level's description and, except for render targets, a zero-filled master copy of
 * its pixels in memory, and mirrors that copy to a card texture made by the device's renderer. A
 * lock hands out a pointer into the master copy, or for render targets into a staging buffer
 * filled by reading the level back from the card. Unlock uploads the level again unless the lock
 * was read-only, then drops the staging buffer. Level surfaces are made on demand and cached by
 * raw pointer, and forgetSurface clears that cache entry.
 */
#include "platform/gpu/Texture.h"

#include <algorithm>

#include "platform/gpu/Device.h"
#include "platform/gpu/Renderer.h"
#include "platform/gpu/Surface.h"

namespace kelmar::gpu {

Texture::Texture(Device* device, std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                 Format format, Pool pool)
    : device_(device), format_(format), usage_(usage), pool_(pool) {
    // Render-target usage decides both whether memory copies exist and how the renderer creates
    // the card texture.
    const bool renderTarget = (usage & usage::RenderTarget) != 0;
    levels_.resize(levels);
    std::uint32_t w = width, h = height;
    for (std::uint32_t l = 0; l < levels; ++l) {
        Level& level = levels_[l];
        level.desc.format = format;
        level.desc.type = ResourceType::Surface;
        level.desc.usage = usage;
        level.desc.pool = pool;
        level.desc.width = w;
        level.desc.height = h;
        // Every level takes four bytes per pixel, so a 256x128 level is 131072 bytes.
        level.desc.size = w * h * 4;
        // Render targets live on the card alone; other textures keep the
        // master copy of their pixels here.
        if (!renderTarget) level.pixels.assign(level.desc.size, 0);
        // Halving stops at 1, so nine levels from 256x64 go 256x64, 128x32, 64x16, 32x8, 16x4,
        // 8x2, 4x1, 2x1, 1x1.
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    // The card texture covers the whole chain at once; a zero handle still leaves the in-memory
    // levels usable.
    glTexture_ = device_->renderer_->createTexture(width, height, levels, format, renderTarget);
    // The card's copy starts as the master copy: all zero.
    if (glTexture_ && !renderTarget)
        for (std::uint32_t l = 0; l < levels; ++l) uploadLevel(l);
}

Texture::~Texture() {
    // After device shutdown the renderer is not touched, so the card texture is left alone.
    if (!glTexture_ || device_->isShutDown()) return;
    device_->renderer_->deleteTexture(glTexture_);
}

bool Texture::getLevelDesc(std::uint32_t level, SurfaceDesc& out) const {
    if (level >= levels_.size()) return false;
    out = levels_[level].desc;
    return true;
}

Ref<Surface> Texture::getSurfaceLevel(std::uint32_t level) {
    if (level >= levels_.size()) return nullptr;
    Level& l = levels_[level];
    // While a surface for this level is alive, callers share that same object instead of getting a
    // new one.
    if (l.surface) return Ref<Surface>(l.surface);
    Ref<Surface> surface = Ref<Surface>::adopt(new Surface(device_.get(), Surface::Kind::TextureLevel, l.desc));
    // The surface holds a counted reference to this texture, while the texture keeps only a raw
    // pointer back, so the texture outlives its surfaces.
    surface->container_ = this;
    surface->level_ = level;
    l.surface = surface.get();
    return surface;
}

void Texture::forgetSurface(std::uint32_t level) {
    if (level < levels_.size()) levels_[level].surface = nullptr;
}

bool Texture::lockRect(std::uint32_t level, LockedRect& out, const Rect* rect, std::uint32_t flags) {
    if (level >= levels_.size()) return false;
    Level& l = levels_[level];
    if (l.locked) return false;
    const SurfaceDesc& d = l.desc;
    // Right and bottom are exclusive: on a 64x64 level {0,0,64,64} is accepted and {0,0,65,64} is
    // refused.
    if (rect && (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
                 static_cast<std::uint32_t>(rect->right) > d.width || static_cast<std::uint32_t>(rect->bottom) > d.height))
        return false;
    std::uint8_t* base = nullptr;
    if (!l.pixels.empty()) {
        base = l.pixels.data();
    } else {
        // Render targets have no memory copy, so the whole level is read back from the card, even
        // for a small rectangle.
        if (device_->isShutDown()) return false;
        l.staging.resize(d.size);
        device_->renderer_->readPixels(Renderer::targetOf(*this, level), 0, 0, static_cast<int>(d.width),
                                       static_cast<int>(d.height), l.staging.data(), static_cast<int>(d.width * 4));
        base = l.staging.data();
    }
    out.pitch = static_cast<std::int32_t>(d.width * 4);
    // Rows are width*4 bytes apart; on a 64-wide level a rect at left 3, top 2 starts 2*256 + 3*4
    // = 524 bytes in.
    out.bits = base + (rect ? rect->top * out.pitch + rect->left * 4 : 0);
    l.locked = true;
    // The flags are kept so unlockRect knows whether to upload.
    l.lockFlags = flags;
    return true;
}

bool Texture::unlockRect(std::uint32_t level) {
    if (level >= levels_.size() || !levels_[level].locked) return false;
    Level& l = levels_[level];
    l.locked = false;
    // Only a writable lock sends the level to the card again.
    if (!(l.lockFlags & lock::ReadOnly)) uploadLevel(level);
    l.staging.clear();
    return true;
}

bool Texture::uploadLevel(std::uint32_t level) {
    if (device_->isShutDown()) return false;
    Level& l = levels_[level];
    // The master copy when there is one, otherwise the staging pixels of a locked render target.
    const std::uint8_t* pixels = l.pixels.empty() ? l.staging.data() : l.pixels.data();
    device_->renderer_->uploadTextureLevel(glTexture_, level, l.desc.width, l.desc.height, pixels);
    return true;
}

}  // namespace kelmar::gpu
