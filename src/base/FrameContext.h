#pragma once
#include <cstdint>

namespace kelmar {

// What an effect, a scene or a scene object is told about the frame it draws.
struct FrameContext {
    std::int32_t pass = 0;  // the timeline gives 0; the scene renderer runs 0, 1 and 2
    float time = 0.0f;      // seconds on the receiver's own time axis
    float delta = 0.0f;     // seconds, the timer's most recent step
};

}  // namespace kelmar
