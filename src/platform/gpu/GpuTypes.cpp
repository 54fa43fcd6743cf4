/*
 * Byte, depth and stencil sizes of surface formats, and reinterpretation of float bits for the
 * render states that hold floats.
 */
#include "platform/gpu/GpuTypes.h"

#include <cstring>

namespace kelmar::gpu {

// Depth, index and unknown formats give 0.
std::uint32_t formatBytesPerPixel(Format format) {
    switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        return 4;
    case Format::R8G8B8:
        return 3;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
        return 2;
    default:
        return 0;
    }
}

// Padding bits, such as the X8 of D24X8, do not count as depth.
std::uint32_t formatDepthBits(Format format) {
    switch (format) {
    case Format::D16Lockable:
    case Format::D16:
        return 16;
    case Format::D15S1:
        return 15;
    case Format::D24S8:
    case Format::D24X8:
    case Format::D24X4S4:
        return 24;
    case Format::D32:
        return 32;
    default:
        return 0;
    }
}

// Formats without stencil bits, including D16 and D24X8, give 0.
std::uint32_t formatStencilBits(Format format) {
    switch (format) {
    case Format::D15S1:
        return 1;
    case Format::D24S8:
        return 8;
    case Format::D24X4S4:
        return 4;
    default:
        return 0;
    }
}

std::uint32_t floatBits(float value) {
    std::uint32_t bits;
    // memcpy reinterprets the bits without an aliasing cast; 1.0f gives 0x3F800000, and bitsFloat
    // reverses it.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsFloat(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace kelmar::gpu
