#pragma once
// The three 320x240 off-screen render targets with their shared depth
// surface and viewport, called target 0, 1 and 2 by the effects. Feedback
// effects draw into them, lay them on the screen and swap targets 0 and 2
// between frames. Graphics makes them on first use and keeps them, so the
// swap is seen by every later user.

#include <cstdint>
#include <memory>
#include <utility>

#include "base/RefObject.h"
#include "platform/gpu/Device.h"

namespace kelmar {

struct OffscreenTargets {
    static constexpr int kCount = 3;
    static constexpr std::uint32_t kWidth = 320;
    static constexpr std::uint32_t kHeight = 240;

    Ref<gpu::Texture> textures[kCount];
    Ref<gpu::Surface> surfaces[kCount];
    Ref<gpu::Surface> depthSurface;
    gpu::Viewport viewport;

    // The targets in the back buffer's format (each later one in the format
    // the previous one got), the depth surface in the format of the device's
    // own. Null when the device cannot make one of them.
    static std::unique_ptr<OffscreenTargets> create(gpu::Device& device);

    // Makes target `index` the one drawn into, with the shared depth surface
    // and the targets' viewport. Bracket it with a RenderTargetScope.
    void select(gpu::Device& device, int index) const;

    // Exchanges targets 0 and 2, so the frame just drawn becomes the history.
    void swapFeedback() {
        std::swap(textures[0], textures[2]);
        std::swap(surfaces[0], surfaces[2]);
    }
};

}  // namespace kelmar
