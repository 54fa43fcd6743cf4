#include "app/LaunchClock.h"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace kelmar {

double secondsSinceLaunch() {
    std::ifstream in("/proc/self/stat");
    std::string stat;
    std::getline(in, stat);
    // The fields after the program's name in brackets: the 20th of them is
    // the start time in clock ticks since boot.
    const std::size_t name = stat.rfind(')');
    if (name == std::string::npos) return 0.0;
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    for (int i = 0; i < 19; ++i) fields >> field;
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return 0.0;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
           static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace kelmar
