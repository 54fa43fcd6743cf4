// The clock: steps between updates, paused spans left out.

#include "io/HiResTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kelmar {
namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(HiResTimer, StepMeasuresTheTimeBetweenUpdates) {
    HiResTimer timer;
    ASSERT_TRUE(timer.init());
    timer.update();
    sleepMs(20);
    timer.update();
    EXPECT_GE(timer.step(), 0.019);
    EXPECT_LT(timer.step(), 0.5);  // generous: a loaded machine may oversleep
}

TEST(HiResTimer, PausedSpanIsLeftOut) {
    HiResTimer timer;
    ASSERT_TRUE(timer.init());
    timer.update();
    timer.pause();
    timer.pause();  // a second pause does nothing
    EXPECT_FALSE(timer.running());
    sleepMs(300);
    timer.resume();
    EXPECT_TRUE(timer.running());
    timer.update();
    EXPECT_LT(timer.step(), 0.2);
    EXPECT_LT(timer.time(), 0.2);
}

TEST(HiResTimer, StartRestartsFromZero) {
    HiResTimer timer;
    ASSERT_TRUE(timer.init());
    sleepMs(50);
    timer.update();
    EXPECT_GE(timer.time(), 0.049);
    timer.start();
    EXPECT_EQ(timer.time(), 0.0);
    timer.update();
    EXPECT_LT(timer.step(), 0.05);
    EXPECT_GE(timer.step(), 0.0);
}

}  // namespace
}  // namespace kelmar
