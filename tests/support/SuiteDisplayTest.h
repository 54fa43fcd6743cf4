#pragma once
// A test suite that builds and draws on the real device: one offscreen
// display for the whole suite (Mesa's software rasteriser when headless).

#include <gtest/gtest.h>

#include "gfx/Graphics.h"
#include "support/BackBuffer.h"

namespace kelmar::test {

class SuiteDisplayTest : public ::testing::Test {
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

    static inline Graphics* graphics_ = nullptr;
};

}  // namespace kelmar::test
