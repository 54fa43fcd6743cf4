#pragma once
// A virtual X display for tests that need a display server: starts Xvfb on a
// free display number, points DISPLAY at it, and stops it afterwards.

#include <string>
#include <sys/types.h>

namespace kelmar::test {

class XvfbSession {
public:
    XvfbSession(int width = 1024, int height = 768);
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // False when Xvfb is not installed or did not come up.
    bool running() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace kelmar::test
