/*
 * Writes a StencilState to the device. The enable flag is always written; the comparison,
 * reference and three operations are written only when enabled.
 */
#include "gfx/StencilState.h"

#include <utility>

#include "platform/gpu/Device.h"

namespace kelmar {

void applyStencilState(gpu::Device& device, const StencilState& state) {
    using gpu::RenderState;
    device.setRenderState(RenderState::StencilEnable, state.enabled ? 1 : 0);
    // When off, the other stencil states keep whatever earlier draws set.
    if (!state.enabled) return;
    const std::pair<RenderState, std::uint32_t> fields[] = {
        {RenderState::StencilFunc, state.comparison}, {RenderState::StencilRef, state.reference},
        {RenderState::StencilPass, state.onPass},     {RenderState::StencilFail, state.onFail},
        {RenderState::StencilZFail, state.onDepthFail},
    };
    for (const auto& [renderState, value] : fields) device.setRenderState(renderState, value);
}

}  // namespace kelmar
