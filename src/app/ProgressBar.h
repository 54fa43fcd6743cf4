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

private:
    std::string label_;
    long total_;
    bool visible_;
    int drawn_ = -1;
};

}  // namespace kelmar
