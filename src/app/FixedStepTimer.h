#pragma once
// A clock that advances by a fixed step per frame instead of the wall clock:
// headless capture runs on it, and so do tests of the run loop.

#include "io/HiResTimer.h"

namespace kelmar {

class FixedStepTimer : public HiResTimer {
public:
    explicit FixedStepTimer(double step) : step_(step) {}

    void setStep(double step) { step_ = step; }

    bool init() override { return true; }
    void start() override { running_ = true; }
    void update() override {}
    void pause() override { running_ = false; }
    void resume() override { running_ = true; }
    double step() const override { return step_; }
    double time() const override { return 0.0; }
    bool running() const override { return running_; }

private:
    double step_;
    bool running_ = false;
};

}  // namespace kelmar
