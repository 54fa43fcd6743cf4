#pragma once
// The 0..1 volumes of the sound interface against the mixer's 0..255 steps:
// in, × 255 truncated toward zero (out-of-range values and NaN land on the
// nearest end); out, × 1/255.

#include <algorithm>
#include <cmath>

#include "platform/audio/Mixer.h"

namespace kelmar {

inline int volumeToSteps(float volume) {
    double steps = std::trunc(static_cast<double>(volume) * audio::Mixer::kMaxVolume);
    return std::isnan(steps) ? 0 : static_cast<int>(std::clamp(steps, 0.0, double{audio::Mixer::kMaxVolume}));
}

inline float stepsToVolume(int steps) { return static_cast<float>(steps) * (1.0f / audio::Mixer::kMaxVolume); }

}  // namespace kelmar
