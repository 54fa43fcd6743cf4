#include "gfx/StencilState.h"

#include "platform/gpu/Device.h"

namespace kelmar {

void applyStencilState(gpu::Device& device, const StencilState& state) {
    using gpu::RenderState;
    device.setRenderState(RenderState::StencilEnable, state.enabled ? 1 : 0);
    if (!state.enabled) return;
    device.setRenderState(RenderState::StencilFunc, state.comparison);
    device.setRenderState(RenderState::StencilRef, state.reference);
    device.setRenderState(RenderState::StencilPass, state.onPass);
    device.setRenderState(RenderState::StencilFail, state.onFail);
    device.setRenderState(RenderState::StencilZFail, state.onDepthFail);
}

}  // namespace kelmar
