#pragma once
// A rectangle of pixels the device reads or writes: a level of a texture, the
// device's back buffer, a depth-stencil buffer, or an image in system memory.

#include <cstdint>
#include <vector>

#include "base/RefObject.h"
#include "platform/gpu/GpuTypes.h"

namespace kelmar::gpu {

class Device;
class Texture;

class Surface : public RefObject {
public:
    enum class Kind { TextureLevel, BackBuffer, DepthStencil, SystemMemory };

    ~Surface() override;

    const SurfaceDesc& desc() const { return desc_; }
    Kind kind() const { return kind_; }
    // The texture this surface is a level of, or null.
    Texture* container() const { return container_.get(); }
    std::uint32_t level() const { return level_; }

    // Gives access to the pixels of `rect` (the whole surface when null), top
    // row first. Depth-stencil surfaces cannot be locked; a multisampled
    // back buffer only to read (its samples resolved). A surface is locked
    // at most once at a time.
    bool lockRect(LockedRect& out, const Rect* rect, std::uint32_t flags);
    bool unlockRect();

private:
    friend class Device;
    friend class Renderer;
    friend class Texture;
    Surface(Device* device, Kind kind, const SurfaceDesc& desc);

    Ref<Device> device_;
    Kind kind_;
    SurfaceDesc desc_;
    Ref<Texture> container_;
    std::uint32_t level_ = 0;
    // Depth-stencil and back-buffer storage on the card.
    std::uint32_t glRenderbuffer_ = 0;
    // System-memory pixels, and the staging copy of a locked back buffer.
    std::vector<std::uint8_t> memory_;
    bool locked_ = false;
    std::uint32_t lockFlags_ = 0;
};

}  // namespace kelmar::gpu
