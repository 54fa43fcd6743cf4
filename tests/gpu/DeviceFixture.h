/*
 * Gives gpu tests the DeviceTest fixture: open creates a window, a system driver and a hardware
 * device whose back buffer matches the client size, with a D24S8 depth buffer and optional
 * anti-aliasing. TearDown shuts the device down before releasing it and the window. The helpers
 * read pixels back as Rgba, compare colours within a tolerance and build small X8R8G8B8 textures
 * in the managed pool.
 */
#pragma once
// A 640x480 device on an off-screen window, and pixel read-back, for tests
// that draw with the real gpu layer.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gpu/Device.h"
#include "platform/gpu/Driver.h"
#include "platform/window/Window.h"
#include "support/BackBuffer.h"

namespace kelmar::test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// Alpha is not compared, and the tolerance applies to each colour channel separately.
inline void expectNear(const Rgba& actual, const Rgba& expected, int tolerance, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what << " (red)";
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what << " (green)";
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what << " (blue)";
}

// A pre-transformed vertex: pixels, depth 0..1, 1/w, colour.
struct ScreenVertex {
    float x, y, z, rhw;
    gpu::Color color;
};

// A vertex in model space with a colour.
struct ColoredVertex {
    float x, y, z;
    gpu::Color color;
};

class DeviceTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 640, kHeight = 480;

    // Fixtures that need another size or anti-aliasing override SetUp and call open themselves.
    void SetUp() override { open(kWidth, kHeight); }

    // A device whose back buffer is width x height.
    void open(int width, int height, const gpu::AntiAliasing& antiAliasing = {}) {
        platform::WindowParams params;
        params.title = "device test";
        params.clientWidth = width;
        params.clientHeight = height;
        // The window is created first because the present parameters point at it as the device
        // window.
        window_ = platform::Window::create(params);
        ASSERT_TRUE(window_);
        driver_ = gpu::createSystemDriver();
        ASSERT_TRUE(driver_);
        gpu::PresentParameters pp;
        pp.backBufferWidth = static_cast<std::uint32_t>(width);
        pp.backBufferHeight = static_cast<std::uint32_t>(height);
        pp.backBufferFormat = gpu::Format::X8R8G8B8;
        pp.deviceWindow = window_.get();
        pp.enableAutoDepthStencil = true;
        pp.autoDepthStencilFormat = gpu::Format::D24S8;
        pp.antiAliasing = antiAliasing;
        // This uses adapter 0 with hardware vertex processing; if creation fails, ASSERT_TRUE
        // stops the test with device_ null, which TearDown allows for.
        device_ = driver_->createDevice(0, gpu::DeviceType::Hardware, gpu::createflag::HardwareVertexProcessing, pp);
        ASSERT_TRUE(device_);
    }

    void TearDown() override {
        // Shutdown runs before the references are dropped, and the window is released after the
        // device that presents to it.
        if (device_) device_->shutdown();
        device_ = nullptr;
        window_.reset();
    }

    // The back buffer as rows of packed ARGB values, top row first.
    std::vector<std::uint32_t> readBack() { return readBackBuffer(*device_, kWidth, kHeight); }

    Rgba pixel(int x, int y) {
        const std::uint32_t c = backBufferArgb(*device_, x, y);
        // Splits packed ARGB: 0xFF336699 gives r 0x33, g 0x66, b 0x99 and a 0xFF.
        return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF),
                static_cast<int>(c >> 24)};
    }

    // A 1x1 texture of one colour.
    Ref<gpu::Texture> solid(gpu::Color color) {
        using namespace gpu;
        Ref<Texture> texture = device_->createTexture(1, 1, 1, 0, Format::X8R8G8B8, Pool::Managed);
        LockedRect locked;
        // A null rect locks the whole 1x1 level 0, and the colour is written through the returned
        // pointer before unlocking.
        EXPECT_TRUE(texture->lockRect(0, locked, nullptr, 0));
        *static_cast<std::uint32_t*>(locked.bits) = color;
        texture->unlockRect(0);
        return texture;
    }

    // Texel (0, 0) red, (1, 0) green, (0, 1) blue, (1, 1) white, bound to
    // stage 0 with point filtering.
    Ref<gpu::Texture> fourColourTexture() {
        using namespace gpu;
        Ref<Texture> texture = device_->createTexture(2, 2, 1, 0, Format::X8R8G8B8, Pool::Managed);
        LockedRect locked;
        EXPECT_TRUE(texture->lockRect(0, locked, nullptr, 0));
        auto* row0 = static_cast<std::uint32_t*>(locked.bits);
        // The second row starts pitch bytes after the first, which may be more than two texels' 8
        // bytes.
        auto* row1 = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.bits) + locked.pitch);
        row0[0] = 0xFFFF0000;
        row0[1] = 0xFF00FF00;
        row1[0] = 0xFF0000FF;
        row1[1] = 0xFFFFFFFF;
        texture->unlockRect(0);
        device_->setTexture(0, texture.get());
        // Point filtering keeps each texel's colour unmixed when sampled.
        device_->setTextureStageState(0, TextureStageState::MinFilter, texf::Point);
        device_->setTextureStageState(0, TextureStageState::MagFilter, texf::Point);
        return texture;
    }

    std::unique_ptr<platform::Window> window_;
    Ref<gpu::Driver> driver_;
    Ref<gpu::Device> device_;
};

}  // namespace kelmar::test
