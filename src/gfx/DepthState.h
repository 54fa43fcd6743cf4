#pragma once
// How a draw meets the depth buffer, as one value applied in one call: the
// test (with its comparison) and whether the draw writes depth.

#include <cstdint>

#include "platform/gpu/GpuTypes.h"

namespace kelmar {

namespace gpu {
class Device;
}

struct DepthState {
    bool test = true;
    std::uint32_t comparison = gpu::cmp::LessEqual;
    bool write = true;

    // Tested and written: what opaque geometry draws with.
    static constexpr DepthState testAndWrite() { return {}; }
    // Drawn over everything and leaving the depth buffer alone.
    static constexpr DepthState ignored() { return {false, gpu::cmp::Always, false}; }
};

void applyDepthState(gpu::Device& device, const DepthState& state);

}  // namespace kelmar
