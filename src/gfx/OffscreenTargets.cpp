/*
 * Builds the off-screen set from a device: three render-target textures with their top surfaces,
 * one depth surface sized to the last of them, and a viewport covering it. If any step fails, the
 * whole result is null. select then points the device at one target.
 */
#include "gfx/OffscreenTargets.h"

namespace kelmar {

std::unique_ptr<OffscreenTargets> OffscreenTargets::create(gpu::Device& device) {
    Ref<gpu::Surface> backBuffer = device.getBackBuffer();
    if (!backBuffer) return nullptr;
    auto targets = std::make_unique<OffscreenTargets>();

    gpu::Format format = backBuffer->desc().format;
    for (int i = 0; i < kCount; ++i) {
        targets->textures[i] =
            device.createTexture(kWidth, kHeight, 1, gpu::usage::RenderTarget, format, gpu::Pool::Default);
        if (!targets->textures[i]) return nullptr;
        targets->surfaces[i] = targets->textures[i]->getSurfaceLevel(0);
        if (!targets->surfaces[i]) return nullptr;
        // Each later texture asks for the format the device actually gave the one before it,
        // starting from the back buffer's.
        format = targets->surfaces[i]->desc().format;
    }
    const gpu::SurfaceDesc& last = targets->surfaces[kCount - 1]->desc();
    const gpu::PresentParameters& present = device.presentParameters();
    // Without an automatic depth surface on the device, D24S8 is used.
    const gpu::Format depthFormat =
        present.enableAutoDepthStencil ? present.autoDepthStencilFormat : gpu::Format::D24S8;
    targets->depthSurface = device.createDepthStencilSurface(last.width, last.height, depthFormat);
    if (!targets->depthSurface) return nullptr;
    targets->viewport.width = last.width;
    targets->viewport.height = last.height;
    return targets;
}

// index must be 0 to kCount - 1; it is not checked here.
void OffscreenTargets::select(gpu::Device& device, int index) const {
    device.setRenderTarget(surfaces[index].get(), depthSurface.get());
    device.setViewport(viewport);
}

}  // namespace kelmar
