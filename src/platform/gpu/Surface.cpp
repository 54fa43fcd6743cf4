/*
 * Surfaces are 2D images of the device: a texture level, a depth-stencil buffer, a system-memory
 * block or the back buffer. Locking gives a CPU pointer and pitch at four bytes per pixel. Texture
 * levels hand locks to their container, system memory exposes memory_ directly, and the back
 * buffer reads the whole target into memory_ on lock and writes it back on unlock unless the lock
 * was read-only. Locks do not nest: lockRect fails while locked, and unlockRect fails when not
 * locked.
 */
#include "platform/gpu/Surface.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/Renderer.h"
#include "platform/gpu/ResolvedPicture.h"

namespace kelmar::gpu {

Surface::Surface(Device* device, Kind kind, const SurfaceDesc& desc) : device_(device), kind_(kind), desc_(desc) {}

Surface::~Surface() {
    // The renderbuffer is only deleted while the device's renderer is still up.
    if (container_) container_->forgetSurface(level_);
    if (glRenderbuffer_ && !device_->isShutDown()) device_->renderer_->deleteRenderbuffer(glRenderbuffer_);
}

namespace {

// A null rect means the whole surface. Right and bottom are exclusive, so right 640 fits a width
// of 640, while an empty rect or one with a negative edge is rejected.
bool rectInside(const Rect* rect, const SurfaceDesc& desc) {
    return !rect || (rect->left >= 0 && rect->top >= 0 && rect->left < rect->right && rect->top < rect->bottom &&
                     static_cast<std::uint32_t>(rect->right) <= desc.width &&
                     static_cast<std::uint32_t>(rect->bottom) <= desc.height);
}

}  // namespace

bool Surface::lockRect(LockedRect& out, const Rect* rect, std::uint32_t flags) {
    if (locked_ || !rectInside(rect, desc_)) return false;
    switch (kind_) {
    case Kind::TextureLevel:
        if (!container_->lockRect(level_, out, rect, flags)) return false;
        break;
    case Kind::DepthStencil:
        return false;
    case Kind::SystemMemory:
        // For example, top 2 and left 3 on a 100-pixel-wide surface give a pitch of 400 and an
        // offset of 2 * 400 + 3 * 4 = 812 bytes.
        out.pitch = static_cast<std::int32_t>(desc_.width * 4);
        out.bits = memory_.data() + (rect ? rect->top * out.pitch + rect->left * 4 : 0);
        break;
    case Kind::BackBuffer: {
        if (device_->isShutDown()) return false;
        // A multisampled buffer is read resolved, and cannot be written so.
        const bool multisampled = desc_.multiSampleCount > 1;
        // A writable lock of a multisampled back buffer fails.
        if (multisampled && !(flags & lock::ReadOnly)) return false;
        Renderer& renderer = *device_->renderer_;
        const Renderer::TargetBinding drawn = Renderer::targetOf(this, nullptr);
        const Renderer::TargetBinding pixels =
            multisampled ? device_->picture_->singleSampled(renderer, drawn) : drawn;
        // The whole surface is read whatever the rect, so the rect only moves the returned
        // pointer.
        memory_.resize(static_cast<std::size_t>(desc_.width) * desc_.height * 4);
        renderer.readPixels(pixels, 0, 0, static_cast<int>(desc_.width), static_cast<int>(desc_.height),
                            memory_.data(), static_cast<int>(desc_.width * 4));
        out.pitch = static_cast<std::int32_t>(desc_.width * 4);
        out.bits = memory_.data() + (rect ? rect->top * out.pitch + rect->left * 4 : 0);
        break;
    }
    }
    locked_ = true;
    lockFlags_ = flags;
    return true;
}

bool Surface::unlockRect() {
    if (!locked_) return false;
    locked_ = false;
    if (kind_ == Kind::TextureLevel) return container_->unlockRect(level_);
    // A writable back-buffer lock writes all of memory_ back to the target.
    if (kind_ == Kind::BackBuffer && !(lockFlags_ & lock::ReadOnly) && !device_->isShutDown())
        device_->renderer_->writePixels(Renderer::targetOf(this, nullptr), memory_.data());
    // The back buffer's copy is dropped after unlock and read again on the next lock.
    if (kind_ == Kind::BackBuffer) memory_.clear();
    return true;
}

}  // namespace kelmar::gpu
