#include "app/ProgressBar.h"

#include <unistd.h>

#include <cstdio>

namespace kelmar {

namespace {

constexpr int kWidth = 40;

}  // namespace

ProgressBar::ProgressBar(std::string label, long total)
    : label_(std::move(label)), total_(total), visible_(::isatty(STDERR_FILENO) != 0) {}

void ProgressBar::show(long done) {
    if (!visible_) return;
    const int filled = total_ > 0 ? static_cast<int>(kWidth * done / total_) : kWidth;
    // Redrawn when the bar grows and every tenth frame, so a fast run does
    // not spend its time on the terminal.
    if (done != total_ && filled == drawn_ && done % 10 != 0) return;
    drawn_ = filled;
    std::fprintf(stderr, "\r%s [%s%s] %ld/%ld", label_.c_str(), std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(kWidth - filled), ' ').c_str(), done, total_);
    if (done == total_) {
        std::fputc('\n', stderr);
        ended_ = true;
    }
}

void ProgressBar::stopEarly() {
    if (visible_ && drawn_ >= 0 && !ended_) std::fputc('\n', stderr);
    ended_ = true;
}

}  // namespace kelmar
