#pragma once
// Timing for the benchmarks that compare a load against a peer tool in one
// run: the median wall-clock time of several repetitions, so one slow
// repetition on a busy machine does not decide the figure.

#include <algorithm>
#include <chrono>
#include <vector>

namespace kelmar::bench {

template <class F>
double medianSeconds(int repetitions, F&& run) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace kelmar::bench
