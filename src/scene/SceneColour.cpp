/*
 * Turns scene colours into the device's packed and floating forms, scaled by an intensity or
 * factor.
 */
#include "scene/SceneColour.h"

namespace kelmar {

std::uint32_t packColourWithIntensity(const ColorF& c, float intensity) {
    return packColor(ColorF{c.b * intensity, c.g * intensity, c.r * intensity, c.a * intensity});
}

gpu::ColorValue scaledColourValue(const ColorF& c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a * factor};
}

}  // namespace kelmar
