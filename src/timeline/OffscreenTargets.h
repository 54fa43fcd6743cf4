#pragma once
// The application's three 320x240 off-screen render targets with their shared
// depth surface, and the main target they are drawn back onto. Feedback
// effects draw into them and swap targets 0 and 2 between frames.

#include <utility>

#include "base/RefObject.h"
#include "platform/gpu/Surface.h"
#include "platform/gpu/Texture.h"

namespace kelmar {

struct OffscreenTargets {
    Ref<gpu::Surface> mainRenderTarget;
    Ref<gpu::Surface> mainDepthSurface;
    gpu::Viewport mainViewport;

    Ref<gpu::Texture> textures[3];
    Ref<gpu::Surface> surfaces[3];
    Ref<gpu::Surface> depthSurface;
    gpu::Viewport viewport;

    // Exchanges targets 0 and 2, so the frame just drawn becomes the history.
    void swapFeedback() {
        std::swap(textures[0], textures[2]);
        std::swap(surfaces[0], surfaces[2]);
    }
};

}  // namespace kelmar
