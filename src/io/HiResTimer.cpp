/*
 * Turns CLOCK_MONOTONIC readings into seconds. start takes a base reading, and each update
 * measures from that base for the time and against the previous update for the step. resume moves
 * the base later by the paused span.
 */
#include "io/HiResTimer.h"

#include <ctime>

namespace kelmar {

namespace {
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
}

std::int64_t HiResTimer::counterNow() {
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

bool HiResTimer::init() {
    timespec resolution {};
    if (::clock_getres(CLOCK_MONOTONIC, &resolution) != 0) return false;
    // Readings are already nanoseconds, so 10^9 counts make a second: 1,500,000,000 counts become
    // 1.5 s.
    frequency_ = kNanosecondsPerSecond;
    start();
    return true;
}

void HiResTimer::start() {
    running_ = true;
    startCount_ = counterNow();
    currentCount_ = 0;
    currentTime_ = 0.0;
    previousTime_ = 0.0;
    pauseCount_ = 0;
}

void HiResTimer::update() {
    currentCount_ = counterNow() - startCount_;
    previousTime_ = currentTime_;
    currentTime_ = frequency_ > 0 ? static_cast<double>(currentCount_) / static_cast<double>(frequency_) : 0.0;
    // start zeroes currentTime_, so the first update after it reports the whole span since start
    // as the step.
    step_ = currentTime_ - previousTime_;
}

void HiResTimer::pause() {
    if (!running_) return;
    pauseCount_ = counterNow();
    running_ = false;
}

void HiResTimer::resume() {
    if (running_) return;
    startCount_ += counterNow() - pauseCount_;
    running_ = true;
}

}  // namespace kelmar
