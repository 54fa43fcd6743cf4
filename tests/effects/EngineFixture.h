#pragma once
// An engine with the built-in effects on an off-screen display (with real
// off-screen targets, which Graphics makes on first use), reading its
// media from a temporary folder, for tests that draw effects on Mesa.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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
        engine_->assets().media().setMediaFolder(media_.path().string());
    }

    Rgb pixel(int x, int y) { return backBufferPixel(*engine_->device(), x, y); }

    // A new instance of effect `id` given these property texts, loaded: what
    // load reported and what it wrote on standard error.
    struct Loaded {
        Ref<EffectInstance> instance;
        bool ok = false;
        std::string problems;
    };
    Loaded loadInstance(const char* id, const std::vector<std::pair<const char*, std::string>>& values = {}) {
        Loaded loaded;
        loaded.instance = engine_->findEffect(id)->createInstance();
        for (const auto& [name, text] : values) loaded.instance->properties().find(name)->setText(text.c_str());
        testing::internal::CaptureStderr();
        loaded.ok = loaded.instance->loadMedia();
        loaded.problems = testing::internal::GetCapturedStderr();
        return loaded;
    }

    // Exactly one line on standard error, and it names `what`.
    static void expectOneLineNaming(const std::string& problems, const std::string& what) {
        EXPECT_NE(problems.find(what), std::string::npos) << problems;
        EXPECT_EQ(std::count(problems.begin(), problems.end(), '\n'), 1) << problems;
    }

    TempDir media_;
    Ref<Engine> engine_;
};

}  // namespace kelmar::test
