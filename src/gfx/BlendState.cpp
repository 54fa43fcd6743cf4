/*
 * Turns a named blend into an on/off flag with source and destination factors, and sets them on a
 * device.
 */
#include "gfx/BlendState.h"

#include "platform/gpu/Device.h"

namespace kelmar {

BlendState blendStateOf(BlendMode mode) {
    using namespace gpu;
    switch (mode) {
        case BlendMode::Opaque: return BlendState{};
        case BlendMode::Add: return BlendState{true, blend::One, blend::One};
        case BlendMode::Darken: return BlendState{true, blend::Zero, blend::InvSrcColor};
        case BlendMode::Alpha: return BlendState{true, blend::SrcAlpha, blend::InvSrcAlpha};
        case BlendMode::AddColour: return BlendState{true, blend::SrcColor, blend::One};
    }
    // A value outside the enumeration is drawn opaque.
    return BlendState{};
}

void applyBlendState(gpu::Device& device, const BlendState& state) {
    using gpu::RenderState;
    device.setRenderState(RenderState::AlphaBlendEnable, state.enabled ? 1 : 0);
    // With blending disabled, the device's factors and blend operation are left as they were; with
    // it enabled, the operation is always addition.
    if (!state.enabled) return;
    device.setRenderState(RenderState::SrcBlend, state.source);
    device.setRenderState(RenderState::DestBlend, state.destination);
    device.setRenderState(RenderState::BlendOp, gpu::blendop::Add);
}

}  // namespace kelmar
