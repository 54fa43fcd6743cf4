// A real window on an X server (Xvfb started by the test): the client area
// has the requested size and is centred on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/window/Window.h"
#include "support/Xvfb.h"

namespace kelmar::test {
namespace {

TEST(XvfbWindow, ClientAreaHasTheRequestedSizeAndIsCentred) {
    XvfbSession server(800, 600);
    if (!server.running()) GTEST_SKIP() << "Xvfb is not available";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // The video system starts once per process, with the driver chosen then.
    if (platform::videoDriver() != "x11") GTEST_SKIP() << "video already started with " << platform::videoDriver();

    platform::WindowParams params;
    params.title = "centred";
    params.clientWidth = 400;
    params.clientHeight = 300;
    std::unique_ptr<platform::Window> window = platform::Window::create(params);
    ASSERT_TRUE(window);
    window->pumpMessages();
    EXPECT_EQ(window->clientWidth(), 400);
    EXPECT_EQ(window->clientHeight(), 300);
    EXPECT_EQ(window->drawableWidth(), 400);
    EXPECT_EQ(window->drawableHeight(), 300);
    // (800 - 400) >> 1, (600 - 300) >> 1
    EXPECT_EQ(window->positionX(), 200);
    EXPECT_EQ(window->positionY(), 150);
}

}  // namespace
}  // namespace kelmar::test
