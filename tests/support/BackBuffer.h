#pragma once
// Reading back what a rendering test drew: the device's back buffer as rows
// of packed ARGB values, single pixels, and the comparison with a colour
// worked out by hand. Header only: the suites that draw link the gpu layer,
// the shared support library does not.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gpu/Device.h"

namespace kelmar::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline Rgb rgbOf(std::uint32_t c) {
    return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}

// Each channel within `tolerance` of the expected one.
inline void expectRgb(const Rgb& actual, const Rgb& expected, int tolerance, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what << " (red)";
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what << " (green)";
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what << " (blue)";
}

// The back buffer's top-left width x height pixels, top row first.
inline std::vector<std::uint32_t> readBackBuffer(gpu::Device& device, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    Ref<gpu::Surface> back = device.getBackBuffer();
    gpu::LockedRect locked;
    EXPECT_TRUE(back->lockRect(locked, nullptr, gpu::lock::ReadOnly));
    if (!locked.bits) return pixels;
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(y) * width],
                    static_cast<const std::uint8_t*>(locked.bits) + static_cast<std::size_t>(y) * locked.pitch,
                    static_cast<std::size_t>(width) * 4);
    back->unlockRect();
    return pixels;
}

// One packed ARGB pixel of the back buffer.
inline std::uint32_t backBufferArgb(gpu::Device& device, int x, int y) {
    Ref<gpu::Surface> back = device.getBackBuffer();
    gpu::LockedRect locked;
    EXPECT_TRUE(back->lockRect(locked, nullptr, gpu::lock::ReadOnly));
    std::uint32_t c = 0;
    if (!locked.bits) return c;
    std::memcpy(&c, static_cast<const std::uint8_t*>(locked.bits) + static_cast<std::size_t>(y) * locked.pitch + x * 4, 4);
    back->unlockRect();
    return c;
}

inline Rgb backBufferPixel(gpu::Device& device, int x, int y) { return rgbOf(backBufferArgb(device, x, y)); }

}  // namespace kelmar::test
