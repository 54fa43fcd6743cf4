/*
 * Puts a DepthState on the device: the test on or off, its comparison, and whether depth is
 * written.
 */
#include "gfx/DepthState.h"

#include "platform/gpu/Device.h"

namespace kelmar {

void applyDepthState(gpu::Device& device, const DepthState& state) {
    using gpu::RenderState;
    device.setRenderState(RenderState::ZEnable, state.test ? gpu::zbuffer::True : gpu::zbuffer::False);
    device.setRenderState(RenderState::ZFunc, state.comparison);
    device.setRenderState(RenderState::ZWriteEnable, state.write ? 1 : 0);
}

}  // namespace kelmar
