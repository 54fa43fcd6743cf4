#pragma once
// The timedemo: the show drawn headless at a fixed step as fast as it can
// be, with the load time, the frame rate and each effect's frame times
// reported as JSON on standard output.

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace kelmar {

class DemoApp;

// One effect's figures over the frames in which at least one of its
// instances was drawn; a frame's time is the sum over its instances.
struct EffectTiming {
    std::string id;
    long frames = 0;
    double meanMs = 0.0;
    double p95Ms = 0.0;
    // Processor time of the whole process (the driver's threads included)
    // per frame: unlike the wall time, other programs on the machine hardly
    // change it, and with the machine to itself the wall time is at most it.
    double cpuMs = 0.0;
};

struct TimedemoReport {
    double loadSeconds = 0.0;  // from launch until the first frame could be drawn
    long frames = 0;
    double seconds = 0.0;
    std::vector<EffectTiming> effects;  // by id
};

// The report as one line of JSON; fps figures are worked out from the times.
std::string timedemoJson(const TimedemoReport& report);

// Loads, draws and prints the report. Returns the process exit code.
int runTimedemo(DemoApp& app, const FrameSpan& span);

}  // namespace kelmar
