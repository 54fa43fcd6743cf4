#pragma once
// The engine's only clock: wall time from the monotonic high-resolution
// counter, with paused spans left out, and the step of each frame.

#include "base/RefObject.h"

#include <cstdint>

namespace kelmar {

class HiResTimer : public RefObject {
public:
    HiResTimer() = default;

    // The operations are virtual so that a fixed-step clock (headless
    // capture, tests) can stand in for the wall clock.

    // Reads the counter frequency and starts; false when the system has no
    // usable monotonic counter.
    virtual bool init();
    // Restarts from 0; the step keeps its last value until the next update.
    virtual void start();
    // Takes one counter reading and derives the time and the step from it.
    virtual void update();
    virtual void pause();
    virtual void resume();

    virtual double step() const { return step_; }
    virtual double time() const { return currentTime_; }
    virtual bool running() const { return running_; }

private:
    static std::int64_t counterNow();

    double currentTime_ = 0.0;
    double previousTime_ = 0.0;
    double step_ = 0.0;
    std::int64_t frequency_ = 0;
    std::int64_t currentCount_ = 0;
    std::int64_t startCount_ = 0;
    bool running_ = false;
    std::int64_t pauseCount_ = 0;
};

}  // namespace kelmar
