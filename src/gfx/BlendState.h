#pragma once
// How a draw meets what is already drawn, as one value applied in one call:
// off (the source replaces it), or source x `source` + destination x
// `destination`. The named blends of materials and screen quads map to it
// through one table.

#include <cstdint>

#include "platform/gpu/GpuTypes.h"

namespace kelmar {

namespace gpu {
class Device;
}

struct BlendState {
    bool enabled = false;
    std::uint32_t source = gpu::blend::One;
    std::uint32_t destination = gpu::blend::Zero;
};

// The named blends, in the order scripts and files number them.
enum class BlendMode {
    Opaque,     // replaces what is there
    Add,        // source + destination
    Darken,     // destination x (1 - source colour)
    Alpha,      // source x a + destination x (1 - a), a the source's alpha
    AddColour,  // source x source colour + destination
};

BlendState blendStateOf(BlendMode mode);

// Enabled: blending on with the factors, added; off: blending off, the
// factors left as they were.
void applyBlendState(gpu::Device& device, const BlendState& state);

}  // namespace kelmar
