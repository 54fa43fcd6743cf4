#pragma once
// Timing for the benchmarks that compare a load against a peer tool in one
// run: the median time of several repetitions, so one slow repetition on a
// busy machine does not decide the figure. Wall-clock time by default; the
// process's CPU time where others' builds share the machine and would
// otherwise count in the figure.

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace kelmar::bench {

inline double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

template <class F>
double medianSeconds(int repetitions, F&& run, double (*clock)() = wallSeconds) {
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const double start = clock();
        run();
        times.push_back(clock() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace kelmar::bench
