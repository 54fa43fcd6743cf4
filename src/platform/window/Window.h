#pragma once
// The window the player draws in, with its OpenGL 3.3 core context, and the
// event pump that turns the system's input into messages.
//
// Runs on a desktop, under Xvfb, and with no display server at all (SDL's
// offscreen driver with EGL on Mesa), so the same code draws in tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/Messages.h"

namespace kelmar::platform {

class Window;

// What the message hook returns: 0 lets the default processing run.
using MessageHandler =
    std::function<std::intptr_t(Window& window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)>;

struct WindowParams {
    std::string title;
    int clientWidth = 640;
    int clientHeight = 480;
    // Full screen covers the display at its current mode (the mode is never changed).
    bool fullscreen = false;
    int display = 0;
    // Ask for Mesa's software rasteriser instead of the system's driver. Takes
    // effect for the first GL context of the process.
    bool softwareRendering = false;
};

class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // A shown window with a current GL 3.3 core context, or null (the reason
    // goes to standard error).
    static std::unique_ptr<Window> create(const WindowParams& params);

    void setMessageHandler(MessageHandler handler) { handler_ = std::move(handler); }
    // Dispatches every pending event as messages, then returns.
    void pumpMessages();
    // Delivers one message: the hook first, then the default processing when
    // the hook returned 0. Returns the result.
    std::intptr_t sendMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

    // Size of the client area in window units, and of the GL drawable in pixels.
    int clientWidth() const;
    int clientHeight() const;
    int drawableWidth() const;
    int drawableHeight() const;
    // Top-left corner of the client area on the screen.
    int positionX() const;
    int positionY() const;
    bool fullscreen() const { return fullscreen_; }
    int display() const { return display_; }
    // True once the default processing of a close request ran; the window is
    // then hidden and drawing to it shows nothing.
    bool closed() const { return closed_; }

    void makeCurrent();
    void swapBuffers();
    void setCursorVisible(bool visible);

private:
    Window() = default;
    void defaultProcessing(std::uint32_t message);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    MessageHandler handler_;
    bool fullscreen_ = false;
    bool closed_ = false;
    int display_ = 0;
    std::uint32_t buttonState_ = 0;
};

// Displays (monitors) and their modes.
struct VideoMode {
    int width = 0, height = 0, refreshRate = 0;
    int bitsPerPixel = 0;
};
// Starts the video system when needed; false when it cannot start.
bool videoAvailable();
// The name of the video driver in use ("x11", "wayland", "offscreen", ...).
std::string videoDriver();
int displayCount();
std::string displayName(int display);
bool desktopMode(int display, VideoMode& out);
std::vector<VideoMode> displayModes(int display);

}  // namespace kelmar::platform
