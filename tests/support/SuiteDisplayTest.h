#pragma once
// A test suite that builds and draws on the real device: one offscreen
// display for the whole suite (Mesa's software rasteriser when headless).

#include <gtest/gtest.h>

#include "gfx/Graphics.h"
#include "support/BackBuffer.h"

namespace kelmar::test {

class SuiteDisplayTest : public ::testing::Test {
public:
    // The suite's device (none when the display failed), for helpers outside
    // the fixture that build meshes.
    static gpu::Device* suiteDevice() { return graphics_ ? graphics_->device() : nullptr; }

protected:
    static void SetUpTestSuite() {
        graphics_ = new Graphics();
        if (!graphics_->createDisplay(-1, 640, 480, -1, false, "suite display")) {
            graphics_->release();
            graphics_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        if (graphics_) graphics_->release();
        graphics_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(graphics_) << "no device: run with SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1";
    }

    static Rgb pixel(int x, int y) { return backBufferPixel(*graphics_->device(), x, y); }
    // What scenes and meshes draw with.
    static DrawContext draw() { return *graphics_->drawContext(); }

    static inline Graphics* graphics_ = nullptr;
};

}  // namespace kelmar::test
