#pragma once
// How a draw reads and marks the stencil buffer, as one value applied in one
// call: off, or compared with `reference` and changed by the outcome.

#include <cstdint>

#include "platform/gpu/GpuTypes.h"

namespace kelmar {

namespace gpu {
class Device;
}

struct StencilState {
    bool enabled = false;
    std::uint32_t comparison = gpu::cmp::Always;
    std::uint32_t reference = 0;
    std::uint32_t onPass = gpu::stencilop::Keep;
    std::uint32_t onFail = gpu::stencilop::Keep;
    std::uint32_t onDepthFail = gpu::stencilop::Keep;

    // Marks `reference` wherever the draw lands.
    static constexpr StencilState mark(std::uint32_t reference) {
        return {true, gpu::cmp::Always, reference, gpu::stencilop::Replace, gpu::stencilop::Keep,
                gpu::stencilop::Keep};
    }
    // Draws only where the stencil holds `reference`, changing nothing.
    static constexpr StencilState onlyWhere(std::uint32_t reference) {
        return {true, gpu::cmp::Equal, reference, gpu::stencilop::Keep, gpu::stencilop::Keep, gpu::stencilop::Keep};
    }
};

// Enabled: the test on with every field; off: the test off, the rest left
// as it was.
void applyStencilState(gpu::Device& device, const StencilState& state);

}  // namespace kelmar
