#pragma once
// A bar on standard error redrawn in place, for a person watching a long
// headless run; logs and pipes get none.

#include <string>

namespace kelmar {

class ProgressBar {
public:
    ProgressBar(std::string label, long total);
    // `done` of the total finished; the last call ends the line.
    void show(long done);
    // Ends the bar's line early, so a message about an interrupted run
    // starts on a line of its own.
    void stopEarly();

private:
    std::string label_;
    long total_;
    bool visible_;
    int drawn_ = -1;
    bool ended_ = false;
};

}  // namespace kelmar
