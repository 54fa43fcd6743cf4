#pragma once
// An engine with the built-in effects on an off-screen display (with real
// off-screen targets, which Graphics makes on first use), reading its
// media from a temporary folder, for tests that draw effects on Mesa.

#include <gtest/gtest.h>

#include <cstdlib>

#include "effects/builtin/BuiltinEffects.h"
#include "effects/production/ProductionEffects.h"
#include "support/BackBuffer.h"
#include "support/TestSupport.h"
#include "timeline/Engine.h"

namespace kelmar::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine_ = makeRef<Engine>();
        ASSERT_TRUE(engine_->initEngine(nullptr));
        registerBuiltinEffects(*engine_);
        registerProductionEffects(*engine_);
        engine_->fileSystem()->setMediaDirectory(media_.path().string());
    }

    Rgb pixel(int x, int y) { return backBufferPixel(*engine_->device(), x, y); }

    TempDir media_;
    Ref<Engine> engine_;
};

}  // namespace kelmar::test
