/*
 * XvfbSession starts Xvfb as a child process on a display number whose lock file and socket are
 * both absent. It waits up to about 5 s for the socket and only then points DISPLAY at it. The
 * destructor terminates and reaps the child and restores DISPLAY as it was found. pid_ is -1
 * whenever the server did not come up, which is what running() reports.
 */
#include "support/Xvfb.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelmar::test {

namespace {

bool displayIsFree(int number) {
    return !std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") &&
           !std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number));
}

}  // namespace

XvfbSession::XvfbSession(int width, int height) {
    if (const char* d = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        previousDisplay_ = d;
    }
    // Starting from 90 + pid % 100 spreads concurrent test processes over different numbers. The
    // scan stops at 400, which is then used even if it is busy.
    int number = 90 + static_cast<int>(::getpid() % 100);
    while (!displayIsFree(number) && number < 400) ++number;
    display_ = ":" + std::to_string(number);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";

    pid_ = ::fork();
    if (pid_ == 0) {
        // The child discards Xvfb's output. If exec fails it exits with 127, which the parent sees
        // as an early exit.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid_ < 0) return;

    // Ready once its socket exists.
    const auto socket = "/tmp/.X11-unix/X" + std::to_string(number);
    // 100 polls 50 ms apart. WNOHANG keeps each check from blocking, and a server that has already
    // exited leaves pid_ at -1. On timeout the child is killed and reaped.
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        if (std::filesystem::exists(socket)) {
            ::setenv("DISPLAY", display_.c_str(), 1);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

XvfbSession::~XvfbSession() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    // Puts back the DISPLAY found at construction, or removes it if there was none.
    if (hadDisplay_)
        ::setenv("DISPLAY", previousDisplay_.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

}  // namespace kelmar::test
