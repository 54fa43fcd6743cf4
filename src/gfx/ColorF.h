#pragma once
// A colour as four floats stored blue, green, red, alpha (each nominally 0..1),
// and its packing into the device's 32-bit colour.

#include <cstdint>

namespace kelmar {

struct ColorF {
    float b = 0.0f, g = 0.0f, r = 0.0f, a = 0.0f;

    // From a colour written red, green, blue, alpha (script order).
    static ColorF fromRgba(float red, float green, float blue, float alpha) {
        return ColorF{blue, green, red, alpha};
    }
};

// Each component times 255, truncated toward zero, combined as
// ((a << 8 | r) << 8 | g) << 8 | b with bitwise OR and no clamping: values
// outside 0..1 spill into the neighbouring bytes, as the engine always did.
std::uint32_t packColor(const ColorF& color);

}  // namespace kelmar
