#pragma once
// The 0..1 volumes of the sound interface against the mixer's 0..255 steps:
// in, × 255 truncated toward zero (out-of-range values and NaN land on the
// nearest end); out, × 1/255.

#include <algorithm>

#include "base/SaturatingCast.h"
#include "platform/audio/Mixer.h"

namespace kelmar {

inline int volumeToSteps(float volume) {
    return std::clamp(saturatingCast<int>(static_cast<double>(volume) * audio::Mixer::kMaxVolume), 0,
                      audio::Mixer::kMaxVolume);
}

inline float stepsToVolume(int steps) { return static_cast<float>(steps) * (1.0f / audio::Mixer::kMaxVolume); }

}  // namespace kelmar
