#pragma once
// Scene colours (stored blue, green, red, alpha) as the device takes them.

#include <cstdint>

#include "gfx/ColorF.h"
#include "platform/gpu/GpuTypes.h"

namespace kelmar {

// Each component times the intensity, then packed (no clamping).
std::uint32_t packColourWithIntensity(const ColorF& colour, float intensity);
// Each component, alpha included, times the factor.
gpu::ColorValue scaledColourValue(const ColorF& colour, float factor);

}  // namespace kelmar
