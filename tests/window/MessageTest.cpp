// Message delivery: the hook sees every message; a zero result lets the
// default processing run (a close request hides the window).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/window/Window.h"

namespace kelmar::test {
namespace {

using platform::Window;

TEST(WindowMessages, HookFirstThenDefaultProcessing) {
    // Off screen unless the run names a driver: the platform opens no unseen window by itself.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::WindowParams params;
    params.clientWidth = 64;
    params.clientHeight = 48;
    std::unique_ptr<Window> window = Window::create(params);
    ASSERT_TRUE(window);
    std::vector<std::uint32_t> seen;
    std::intptr_t answer = 1;
    window->setMessageHandler([&](Window&, std::uint32_t message, std::uintptr_t, std::intptr_t) {
        seen.push_back(message);
        return answer;
    });
    EXPECT_EQ(window->sendMessage(platform::msg::Close, 0, 0), 1);
    EXPECT_FALSE(window->closed());  // handled: no default processing
    answer = 0;
    EXPECT_EQ(window->sendMessage(platform::msg::Close, 0, 0), 0);
    EXPECT_TRUE(window->closed());
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{platform::msg::Close, platform::msg::Close}));
}

TEST(WindowMessages, WheelParameterPacksDistanceAndState) {
    EXPECT_EQ(platform::wheelParam(120, 0), 120u << 16);
    EXPECT_EQ(platform::wheelParam(-120, 0), 0xFF88u << 16);
    EXPECT_NE(platform::wheelParam(120, platform::mk::Shift), 120u << 16);
}

}  // namespace
}  // namespace kelmar::test
