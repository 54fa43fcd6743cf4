// A real window on an X server (Xvfb started by the test): the client area
// has the requested size and is centred on the screen.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/window/Window.h"

namespace kelmar::test {
namespace {

// An Xvfb server on a free display number, stopped with the object.
class XvfbServer {
public:
    XvfbServer(int width, int height) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display number it took once it accepts clients.
        char buffer[32] = {};
        std::size_t used = 0;
        while (used < sizeof buffer - 1) {
            const ssize_t n = read(fds[0], buffer + used, sizeof buffer - 1 - used);
            if (n <= 0) break;
            used += static_cast<std::size_t>(n);
            if (buffer[used - 1] == '\n') break;
        }
        close(fds[0]);
        if (used > 0) display_ = ":" + std::string(buffer, buffer + used - 1);
    }
    ~XvfbServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

TEST(XvfbWindow, ClientAreaHasTheRequestedSizeAndIsCentred) {
    XvfbServer server(800, 600);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", server.display().c_str(), 1);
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
