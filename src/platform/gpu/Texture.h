#pragma once
// A 2D texture with a chain of mip levels. Textures of the managed pool keep
// a copy of their pixels in memory, so locks are cheap and nothing is lost;
// render-target textures live on the card only and are drawn into through
// their level-0 surface. Pixels are stored top row first: v = 0 is the top.

#include <cstdint>
#include <vector>

#include "base/RefObject.h"
#include "platform/gpu/GpuTypes.h"

namespace kelmar::gpu {

class Device;
class Surface;

class Texture : public RefObject {
public:
    ~Texture() override;

    std::uint32_t levelCount() const { return static_cast<std::uint32_t>(levels_.size()); }
    std::uint32_t width() const { return levels_.empty() ? 0 : levels_[0].desc.width; }
    std::uint32_t height() const { return levels_.empty() ? 0 : levels_[0].desc.height; }
    Format format() const { return format_; }
    std::uint32_t usage() const { return usage_; }
    Pool pool() const { return pool_; }

    bool getLevelDesc(std::uint32_t level, SurfaceDesc& out) const;
    // The surface of one level (the same object while someone holds it), or
    // null when the level does not exist.
    Ref<Surface> getSurfaceLevel(std::uint32_t level);
    bool lockRect(std::uint32_t level, LockedRect& out, const Rect* rect, std::uint32_t flags);
    bool unlockRect(std::uint32_t level);

private:
    friend class Device;
    friend class Renderer;
    friend class Surface;
    struct Level {
        SurfaceDesc desc;
        std::vector<std::uint8_t> pixels;  // managed pool: the master copy
        Surface* surface = nullptr;        // live surface object, not owned
        bool locked = false;
        std::uint32_t lockFlags = 0;
        std::vector<std::uint8_t> staging;  // render targets: pixels while locked
    };
    Texture(Device* device, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
            std::uint32_t usage, Format format, Pool pool);
    bool uploadLevel(std::uint32_t level);
    void forgetSurface(std::uint32_t level);

    Ref<Device> device_;
    Format format_;
    std::uint32_t usage_;
    Pool pool_;
    std::vector<Level> levels_;
    std::uint32_t glTexture_ = 0;  // 0 when the card refused it
};

}  // namespace kelmar::gpu
