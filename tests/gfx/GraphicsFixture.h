#pragma once
// A Graphics object with a 640x480 windowed display on the off-screen video
// driver, and read-back of its back buffer, for rendering tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/Graphics.h"
#include "platform/gpu/Device.h"
#include "support/BackBuffer.h"

namespace kelmar::test {

// A pre-transformed vertex: pixels, depth 0..1, 1/w, colour.
struct ScreenVertex {
    float x, y, z, rhw;
    gpu::Color color;
};

// The bounding box and number of the pixels that are not black.
struct LitBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { open(640, 480); }
    void TearDown() override { graphics_ = nullptr; }

    void open(int width, int height) {
        graphics_ = makeRef<Graphics>();
        ASSERT_TRUE(graphics_->createDisplay(-1, width, height, -1, false, "graphics test"));
    }

    gpu::Device& device() { return *graphics_->device(); }
    // What scenes and meshes draw with.
    DrawContext draw() { return *graphics_->drawContext(); }

    std::vector<std::uint32_t> readBack() {
        return readBackBuffer(device(), graphics_->backBufferWidth(), graphics_->backBufferHeight());
    }

    LitBox litBox() {
        const std::vector<std::uint32_t> pixels = readBack();
        const int width = graphics_->backBufferWidth();
        LitBox box;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            if ((pixels[i] & 0x00FFFFFF) == 0) continue;
            const int x = static_cast<int>(i % static_cast<std::size_t>(width));
            const int y = static_cast<int>(i / static_cast<std::size_t>(width));
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
            ++box.count;
        }
        return box;
    }

    Rgb pixel(int x, int y) { return backBufferPixel(device(), x, y); }

    // A managed texture from rows of ARGB values, top row first.
    Ref<gpu::Texture> makeTexture(int width, int height, const std::vector<std::uint32_t>& texels) {
        Ref<gpu::Texture> texture =
            device().createTexture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1, 0,
                                   gpu::Format::A8R8G8B8, gpu::Pool::Managed);
        EXPECT_TRUE(texture);
        gpu::LockedRect locked;
        EXPECT_TRUE(texture->lockRect(0, locked, nullptr, 0));
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch, &texels[static_cast<std::size_t>(y) * width],
                        static_cast<std::size_t>(width) * 4);
        texture->unlockRect(0);
        return texture;
    }

    // Red, green / blue, white: each quadrant of a full-screen drawing shows one.
    Ref<gpu::Texture> fourColourTexture() {
        return makeTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    }

    Ref<Graphics> graphics_;
};

}  // namespace kelmar::test
