#pragma once
// A DemoApp with an off-screen 640x480 display, a clock the test steps by
// hand, and an effect that records the clock of every frame it draws.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/DemoApp.h"
#include "app/FixedStepTimer.h"
#include "app/ProductionSettings.h"
#include "platform/window/Messages.h"

namespace kelmar::test {

// Draws nothing; remembers the demo clock of each frame it was drawn in.
class ClockRecorder : public EffectType {
public:
    ClockRecorder(Engine& engine, std::vector<float>& drawn)
        : EffectType(engine.effectServices()), engine_(engine), drawn_(drawn) {}
    const char* name() const override { return "recorder"; }
    Ref<EffectInstance> createInstance() override { return makeRef<EffectInstance>(*this); }
    void render(const FrameContext*, EffectInstance*) override { drawn_.push_back(engine_.clockValue()); }

private:
    Engine& engine_;
    std::vector<float>& drawn_;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Settings s = productionSettings();
        s.fullscreen = false;
        s.soundDriver = -1;
        s.archiveFile.clear();
        app_ = makeRef<DemoApp>(s);
        ASSERT_TRUE(app_->initEngine(&app_->settings()));
        timer_ = makeRef<FixedStepTimer>(0.01);
        app_->setTimer(timer_);

        auto layer = makeRef<Layer>();
        layer->end = 1000.0f;
        auto recorder = makeRef<ClockRecorder>(*app_, drawn_);
        auto instance = recorder->createInstance();
        instance->end = 1000.0f;
        layer->addInstance(instance);
        app_->addLayer(layer);
    }

    void key(std::uint32_t code) { app_->onMessage(*app_->graphics().window(), platform::msg::KeyDown, code, 1); }

    Ref<DemoApp> app_;
    Ref<FixedStepTimer> timer_;
    std::vector<float> drawn_;
};

}  // namespace kelmar::test
