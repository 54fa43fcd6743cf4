// Opening the display, presenting, the front buffer and window messages.
#include "GraphicsFixture.h"
#include "platform/window/Window.h"

namespace kelmar::test {
namespace {

using namespace gpu;

// The arguments are the entry (-1 automatic), width, height, bits (-1 any), full screen and a
// title. 700 x 500 is in no mode list, so it fails and leaves no device; entry 99 does not exist;
// a successful display starts with one pushed state.
TEST(Display, SizesTheDisplayListLacksFail) {
    Ref<Graphics> graphics = makeRef<Graphics>();
    EXPECT_FALSE(graphics->createDisplay(-1, 700, 500, -1, false, "odd size"));
    EXPECT_FALSE(graphics->device());
    EXPECT_FALSE(graphics->createDisplay(99, 640, 480, -1, false, "no such entry"));
    EXPECT_TRUE(graphics->createDisplay(-1, 640, 480, 32, false, "classic"));
    EXPECT_EQ(graphics->stateDepth(), 1);
}

// Before createDisplay there is no device, window or draw context, buffers cannot be made, and
// pushState and present change nothing, so the depth stays 0.
TEST(Display, ConstructionOpensNothing) {
    Ref<Graphics> graphics = makeRef<Graphics>();
    EXPECT_FALSE(graphics->device());
    EXPECT_FALSE(graphics->window());
    EXPECT_FALSE(graphics->drawContext());
    EXPECT_FALSE(graphics->createVertexBuffer());
    graphics->pushState();
    graphics->present();
    EXPECT_EQ(graphics->stateDepth(), 0);
}

// In full screen the window's client area matches the desktop while the back buffer keeps 640 x
// 480, and the device's display mode reports the back buffer's size.
TEST(Display, FullScreenCoversTheDesktopWithTheBackBufferScaled) {
    Ref<Graphics> graphics = makeRef<Graphics>();
    ASSERT_TRUE(graphics->createDisplay(-1, 640, 480, 32, true, "full screen"));
    EXPECT_EQ(graphics->backBufferWidth(), 640);
    platform::VideoMode desktop;
    ASSERT_TRUE(platform::desktopMode(0, desktop));
    EXPECT_EQ(graphics->window()->clientWidth(), desktop.width);
    EXPECT_EQ(graphics->window()->clientHeight(), desktop.height);
    // Screenshots of the display mode copy the picture one to one.
    DisplayMode mode;
    ASSERT_TRUE(graphics->device()->getDisplayMode(mode));
    EXPECT_EQ(mode.width, 640u);
    EXPECT_EQ(mode.height, 480u);
}

// Only the presented red reaches the front buffer; the blue clear after it stays in the back
// buffer.
TEST_F(GraphicsTest, FrontBufferHoldsThePresentedPictureWithBars) {
    graphics_->clear({0, 0, 1, 1}, 1.0f, 0, 1);  // red
    graphics_->present();
    graphics_->clear({1, 0, 0, 1}, 1.0f, 0, 1);  // blue, not presented yet
    // An 800 x 480 picture: the 4:3 part is 640 wide, 80 pixels of bar each side.
    Ref<Surface> shot = device().createImageSurface(800, 480, Format::A8R8G8B8);
    ASSERT_TRUE(device().getFrontBuffer(shot.get()));
    LockedRect locked;
    ASSERT_TRUE(shot->lockRect(locked, nullptr, lock::ReadOnly));
    // Reads the 32-bit pixel at (x, y), stepping rows by the locked pitch, which may exceed 4
    // bytes times the width.
    const auto at = [&](int x, int y) {
        return rgbOf(*reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked.bits) + y * locked.pitch + x * 4));
    };
    expectRgb(at(40, 240), {0, 0, 0}, 0, "left bar");
    // (800 - 640) / 2 = 80, so columns 0 to 79 are bar and the picture begins at column 80.
    expectRgb(at(79, 10), {0, 0, 0}, 0, "last bar column");
    expectRgb(at(80, 10), {255, 0, 0}, 0, "first picture column");
    expectRgb(at(400, 240), {255, 0, 0}, 0, "picture");
    expectRgb(at(760, 240), {0, 0, 0}, 0, "right bar");
    shot->unlockRect();
}

// The handler records each message and returns 0 for Close and 1 for anything else.
TEST(Display, WindowMessagesReachTheMessageHandler) {
    Ref<Graphics> graphics = makeRef<Graphics>();
    std::vector<std::uint32_t> messages;
    graphics->setMessageHandler([&messages](platform::Window&, std::uint32_t message, std::uintptr_t, std::intptr_t) {
        messages.push_back(message);
        return std::intptr_t{message == platform::msg::Close ? 0 : 1};
    });
    ASSERT_TRUE(graphics->createDisplay(-1, 640, 480, -1, false, "messages"));
    graphics->window()->sendMessage(platform::msg::KeyDown, platform::vk::F3, 1);
    // The message is handled before sendMessage returns, so the record can be checked at once.
    EXPECT_EQ(messages.back(), platform::msg::KeyDown);
    graphics->window()->sendMessage(platform::msg::Close, 0, 0);
    EXPECT_TRUE(graphics->window()->closed());
    graphics->present();  // a closed window still takes presents
}

}  // namespace
}  // namespace kelmar::test
