#pragma once
// Saves the device's render target, depth surface and viewport and puts them
// back when it goes out of scope. State blocks (Graphics::pushState) keep the
// viewport but not the surfaces drawn into, so an effect that draws into an
// off-screen target brackets that work with one of these: whatever path it
// leaves by, the next effect draws where it expects.

#include "base/RefObject.h"
#include "platform/gpu/Device.h"

namespace kelmar {

class RenderTargetScope {
public:
    explicit RenderTargetScope(gpu::Device& device)
        : device_(device),
          renderTarget_(device.getRenderTarget()),
          depthSurface_(device.getDepthStencilSurface()),
          viewport_(device.getViewport()) {}
    ~RenderTargetScope() {
        device_.setRenderTarget(renderTarget_.get(), depthSurface_.get());
        device_.setViewport(viewport_);
    }
    RenderTargetScope(const RenderTargetScope&) = delete;
    RenderTargetScope& operator=(const RenderTargetScope&) = delete;

private:
    gpu::Device& device_;
    Ref<gpu::Surface> renderTarget_;
    Ref<gpu::Surface> depthSurface_;
    gpu::Viewport viewport_;
};

}  // namespace kelmar
